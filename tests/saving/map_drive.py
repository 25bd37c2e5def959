"""Maps a spare drive letter of the Wine prefix to a folder, or removes that mapping, for tests of
saving into a drive's root.

Usage: map_drive.py RESULT map DRIVES FOLDER | map_drive.py RESULT unmap DRIVES LETTER
DRIVES is the prefix's drive list (its dosdevices folder), FOLDER a Unix path. Writes "OK" and the
letter mapped, or the reason it could not, to RESULT.
"""
import os
import sys


def main():
    result, action, drives = sys.argv[1:4]
    text = "no spare drive letter"
    try:
        if action == "map":
            # The first letter free from the end: a link that another test made first is left alone.
            for letter in "yxwvutsrqponmlkjihgfe":
                try:
                    os.symlink(sys.argv[4], os.path.join(drives, letter + ":"))
                except FileExistsError:
                    continue
                text = "OK " + letter
                break
        else:
            os.remove(os.path.join(drives, sys.argv[4] + ":"))
            text = "OK"
    except OSError as error:
        text = str(error)
    with open(result + ".part", "w") as out:
        out.write(text + "\n")
    os.replace(result + ".part", result)


if __name__ == "__main__":
    main()
