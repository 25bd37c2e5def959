/*
 * Keeps no state: callers pass the metrics and client sizes on every call. gridShape settles
 * columns, range and left edge, gridBand picks the photos that need a tile at a scroll position,
 * and tileOrigin places each one. tilesToRecycle frees tiles outside the band, and
 * findScrollAnchor with anchoredScrollPosition keeps the top photo steady when the width changes.
 */
#include "mainwindow/ThumbnailGrid.h"

#include "common/TextFunctions.h"
#include "saving/Settings.h"

#include <algorithm>
#include <cmath>

namespace {

int rowPitch(const GridMetrics& metrics) {
    return metrics.thumbnailHeight + metrics.rowGap;
}

}  // namespace

bool canLayOutGrid(int clientWidth, int clientHeight) {
    return clientWidth > 0 && clientHeight > 0;
}

int gridColumns(const GridMetrics& metrics, int clientWidth) {
    // One gap is added to the width because the last column has none after it. With the defaults
    // and width 1100: (1100 + 42 - 82) / 192 = 5 columns.
    const int columns = (clientWidth + metrics.columnGap - metrics.leftMargin - metrics.rightMargin) /
                        (metrics.thumbnailWidth + metrics.columnGap);
    return std::max(1, columns);
}

int gridRows(size_t count, int columns) {
    // A count of 0 gives 0 rows, and columns below 1 count as 1. For example, 11 photos in 5
    // columns give ceil(2.2) = 3 rows.
    return static_cast<int>(std::ceil(static_cast<double>(count) / std::max(1, columns)));
}

int gridRange(const GridMetrics& metrics, size_t count, int columns) {
    if (count == 0) {
        return kEmptyGridRange;
    }
    // One row gap is taken off because the last row has none below it. Three rows with the
    // defaults give 192 * 3 + 82 - 42 = 616.
    return rowPitch(metrics) * gridRows(count, columns) + metrics.topMargin + metrics.bottomMargin -
           metrics.rowGap;
}

int gridLeft(const GridMetrics& metrics, int clientWidth, int columns, int barWidth) {
    const int gridWidth = (metrics.thumbnailWidth + metrics.columnGap) * columns - metrics.columnGap;
    // With the defaults, width 1100, 5 columns and a 17-pixel bar: the grid is 192 * 5 - 42 = 918
    // wide, the spare is 1100 - 82 - 17 - 918 = 83, and left is 41 + 41 = 82.
    const int spare = clientWidth - metrics.leftMargin - metrics.rightMargin - barWidth - gridWidth;
    return metrics.leftMargin + spare / 2;
}

GridShape gridShape(const GridMetrics& metrics, int widthWithoutBar, int barWidth, int clientHeight,
                    size_t count) {
    GridShape shape;
    int clientWidth = widthWithoutBar;
    shape.columns = gridColumns(metrics, clientWidth);
    shape.range = gridRange(metrics, count, shape.columns);
    // Fewer columns only make the range larger: a grid that needs the bar at the full width needs
    // it at the narrower one too.
    if (shape.range > clientHeight) {
        shape.barShown = true;
        clientWidth -= barWidth;
        shape.columns = gridColumns(metrics, clientWidth);
        shape.range = gridRange(metrics, count, shape.columns);
    }
    shape.left = gridLeft(metrics, clientWidth, shape.columns, shape.barShown ? 0 : barWidth);
    return shape;
}

GridBand gridBand(const GridMetrics& metrics, int clientHeight, int position, size_t count, int columns) {
    columns = std::max(1, columns);
    const int pitch = rowPitch(metrics);
    // The subtraction of 1 adds the row above the first visible one, and max keeps it at 0 near
    // the top. At position 500 with the defaults: (500 + 42 - 21 - 41) / 192 = 2, so row 1 is
    // first, and its top is 192 + 41 - 500 = -267.
    const int firstRow =
        std::max(0, (position + metrics.rowGap - metrics.rowGap / 2 - metrics.topMargin) / pitch - 1);
    GridBand band;
    // Capped at count, so a position past the last row gives an empty band.
    band.first = std::min(count, static_cast<size_t>(firstRow) * static_cast<size_t>(columns));
    band.firstRowTop = pitch * firstRow + metrics.topMargin - position;
    size_t index = band.first;
    int column = 0;
    int rowTop = band.firstRowTop;
    // Rows until one lies wholly below the viewport: that one is the last of the band.
    while (index < count) {
        ++index;
        if (++column == columns) {
            column = 0;
            // The check runs only after a full row. With the band above and a height of 600, rows
            // start at -267, -75, 117, 309, 501 and 693. 693 - 21 > 600 ends the loop after that
            // row, so end is 35 with 5 columns. A partial last row ends where count does.
            if (clientHeight < rowTop - metrics.rowGap / 2) {
                break;
            }
            rowTop += pitch;
        }
    }
    band.end = index;
    return band;
}

TileOrigin tileOrigin(const GridMetrics& metrics, int left, int position, size_t index, int columns) {
    columns = std::max(1, columns);
    const int row = static_cast<int>(index / static_cast<size_t>(columns));
    const int column = static_cast<int>(index % static_cast<size_t>(columns));
    return TileOrigin{left + (metrics.thumbnailWidth + metrics.columnGap) * column,
                      rowPitch(metrics) * row + metrics.topMargin - position};
}

std::vector<bool> tilesToRecycle(const std::vector<size_t>& inUse, const GridBand& band, size_t keepA,
                                 size_t keepB) {
    std::vector<bool> recycle;
    recycle.reserve(inUse.size());
    for (size_t index : inUse) {
        const bool inBand = index >= band.first && index < band.end;
        // A tile with no photo is always recycled, whatever keepA and keepB hold.
        recycle.push_back(index == SIZE_MAX || (!inBand && index != keepA && index != keepB));
    }
    return recycle;
}

ScrollAnchor findScrollAnchor(const std::vector<TileTop>& tiles) {
    ScrollAnchor anchor;
    bool found = false;
    for (const TileTop& tile : tiles) {
        // Picks the smallest non-negative top, and on a tie the lower index (the leftmost of the
        // row). Tops -30, 12 and 12 at indices 4, 5 and 6 give (5, 12).
        if (tile.top >= 0 && (!found || tile.top < anchor.offset ||
                              (tile.top == anchor.offset && tile.index < anchor.index))) {
            anchor = ScrollAnchor{tile.index, tile.top};
            found = true;
        }
    }
    if (found) {
        return anchor;
    }
    // No photo starts in the view: the lowest of those above it.
    for (const TileTop& tile : tiles) {
        // Every top here is negative, so the largest one is taken: tops -30 and -200 give the one
        // at -30. With no tiles at all, the result stays (-1, -1).
        if (!found || tile.top > anchor.offset || (tile.top == anchor.offset && tile.index < anchor.index)) {
            anchor = ScrollAnchor{tile.index, tile.top};
            found = true;
        }
    }
    return anchor;
}

int anchoredScrollPosition(const GridMetrics& metrics, const ScrollAnchor& anchor, int columns, int range,
                           int clientHeight) {
    if (anchor.index < 0) {
        return 0;
    }
    // The anchor's row top in the new column count, less its old offset. Index 7, offset 20 and 3
    // columns give 2 * 192 + 41 - 20 = 405, which is clamped to 400 when the range is 1000 and the
    // height 600. A range smaller than the height clamps to 0.
    const int target =
        anchor.index / std::max(1, columns) * rowPitch(metrics) + metrics.topMargin - anchor.offset;
    return std::max(0, std::min(target, range - clientHeight));
}

int thumbnailKnobLeft(int width, int trackLeft, int trackWidth, int knobWidth) {
    width = std::clamp(width, kMinThumbnailWidth, kMaxThumbnailWidth);
    // The knob moves in proportion to where the clamped width lies between the minimum and the
    // maximum. A width halfway between them on a 300-pixel track with a 20-pixel knob gives
    // trackLeft + 20 + 0.5 * 240 = trackLeft + 140.
    return trackLeft + 20 +
           roundHalfAwayFromZero((width - kMinThumbnailWidth) *
                                 (1.0 / (kMaxThumbnailWidth - kMinThumbnailWidth)) *
                                 (trackWidth - (knobWidth + 40)));
}
