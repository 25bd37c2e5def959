#include "gui/MessageBoxes.h"

#include <deque>
#include <utility>

namespace gui {

namespace {

struct WaitingBox {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT style;
    BoxAnswer answered;
};

struct BoxLine {
    bool up = false;
    std::deque<WaitingBox> waiting;
};

BoxLine& boxLine() {
    static BoxLine line;
    return line;
}

// The line is open again when the box's answer throws: the next box raised (the exception's own)
// shows what still waits.
class BoxUp {
public:
    explicit BoxUp(BoxLine& line) : line_(line) { line_.up = true; }
    ~BoxUp() { line_.up = false; }
    BoxUp(const BoxUp&) = delete;
    BoxUp& operator=(const BoxUp&) = delete;

private:
    BoxLine& line_;
};

}  // namespace

void ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style,
                    BoxAnswer answered) {
    BoxLine& line = boxLine();
    line.waiting.push_back(WaitingBox{owner, text, caption, style, std::move(answered)});
    if (line.up)
        return;
    const BoxUp up(line);
    while (!line.waiting.empty()) {
        WaitingBox box = std::move(line.waiting.front());
        line.waiting.pop_front();
        if (box.owner && !IsWindow(box.owner))
            continue;
        const int answer = MessageBoxW(box.owner, box.text.c_str(), box.caption.c_str(), box.style);
        // An owner destroyed while its box was up takes the answer's receiver with it.
        if (box.answered && (!box.owner || IsWindow(box.owner)))
            box.answered(answer);
    }
}

}  // namespace gui
