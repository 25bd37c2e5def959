/*
 * Gives each loaded item its save name as it arrives, newest first, and hands the folder scan
 * every item's plain and held names. An arrival always takes its plain name, and a current holder
 * of that name moves to a distinct id name that avoids both the arrival's name and every name
 * already held.
 */
#include "mainwindow/PhotoFileNames.h"

#include "common/SafeFileName.h"
#include "mainwindow/Photo.h"
#include "mainwindow/WorkerMessageRules.h"

namespace {

std::wstring plainFileName(const Photo& photo) {
    return itemFileName(photo.videoUrl, photo.standardResolutionUrl, photo.id);
}

}  // namespace

void nameArrivingPhoto(Photo& photo, StringKeyCollection& photoFileNames) {
    photo.fileName = plainFileName(photo);
    StringKey held;
    // A key with a null value counts as no holder: the arrival then just adds its own key.
    if (photoFileNames.find(photo.fileName, held) && held.value) {
        // The feed comes newest first: the holder is newer and gives the name up.
        auto* holder = static_cast<Photo*>(held.value);
        // The old key is erased before the holder's fileName changes, because the key points at
        // that very string.
        photoFileNames.erase(photo.fileName);
        holder->fileName =
            distinctFileName(plainFileName(*holder), holder->id, [&](const std::wstring& name) {
                return name == photo.fileName || photoFileNames.contains(name);
            });
        photoFileNames.insert(StringKey(&holder->fileName, holder));
    }
    photoFileNames.insert(StringKey(&photo.fileName, &photo));
}

LoadedItemNames loadedItemNames(const std::vector<Photo*>& photos) {
    LoadedItemNames names;
    for (const Photo* photo : photos) {
        if (photo)
            names.add({photo->index, photo->fileTime}, plainFileName(*photo), photo->fileName, photo->id);
    }
    return names;
}
