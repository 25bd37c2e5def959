"""Mounts a small tmpfs on a folder for tests of a full disk, or links a drive letter of the Wine
prefix to a folder for tests of a drive's root; and undoes either.

Usage: mount.py RESULT mount FOLDER SIZE [ro] | mount.py RESULT umount FOLDER
       mount.py RESULT link FOLDER LINK | mount.py RESULT unlink LINK
("ro" mounts it read-only; LINK is the letter's entry in the prefix's dosdevices folder.)
Writes "OK" or the reason it could not (not root, no mount permission) to RESULT.
"""
import os
import subprocess
import sys


def main():
    result, action, path = sys.argv[1:4]
    if action == "mount":
        options = "size=%s" % sys.argv[4] + (",ro" if sys.argv[5:] == ["ro"] else "")
        command = ["mount", "-t", "tmpfs", "-o", options, "tmpfs", path]
    elif action == "link":
        command = ["ln", "-s", path, sys.argv[4]]
    else:
        command = ["umount" if action == "umount" else "rm", path]
    try:
        done = subprocess.run(command, capture_output=True)
        text = "OK" if done.returncode == 0 else (done.stderr.decode("utf-8", "replace").strip() or "refused")
    except OSError as error:
        text = str(error)
    with open(result + ".part", "w") as out:
        out.write(text + "\n")
    os.replace(result + ".part", result)


if __name__ == "__main__":
    main()
