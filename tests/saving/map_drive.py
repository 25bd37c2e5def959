"""Links a drive letter of the Wine prefix to a folder, or removes the link, for tests of saving into
a drive's root.

Usage: map_drive.py RESULT map DRIVES LETTER FOLDER | map_drive.py RESULT unmap DRIVES LETTER
DRIVES is the prefix's drive list (its dosdevices folder). Writes "OK" or the reason to RESULT.
"""
import os
import sys


def main():
    result, action, drives, letter = sys.argv[1:5]
    link = os.path.join(drives, letter + ":")
    try:
        if action == "map":
            os.symlink(sys.argv[5], link)
        else:
            os.remove(link)
        text = "OK"
    except OSError as error:
        text = str(error)
    with open(result + ".part", "w") as out:
        out.write(text + "\n")
    os.replace(result + ".part", result)


if __name__ == "__main__":
    main()
