#pragma once
// The names a loaded user's items are saved under. Items whose addresses end in one file name form
// a family: its oldest loaded item holds that plain name and every other member its id name
// ("<stem>_<id><ext>"). The feed comes newest first, so a newer item that appears later never
// changes an older one's name, and a later save into the same folder finds every item's file again.
#include <vector>

#include "common/StringKeyCollection.h"
#include "saving/LoadedItemNames.h"

struct Photo;

// Names an item as it arrives, older than every item before it: it takes its plain name, and the
// item that held that name until now moves to its id name. photoFileNames maps each name held to
// its Photo; its keys point at the Photos' fileName.
void nameArrivingPhoto(Photo& photo, StringKeyCollection& photoFileNames);

// The loaded items as the folder scan recognises their files.
LoadedItemNames loadedItemNames(const std::vector<Photo*>& photos);
