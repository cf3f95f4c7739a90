"""Packs the release archive: one folder, Pellorn-<version>/, holding
Pellorn.exe and LISEZMOI.txt. The same inputs always give the same bytes:
fixed order, fixed permissions, and every entry dated from SOURCE_DATE_EPOCH,
else from the last commit, else 1980-01-01, the first date a zip can hold.

Usage: make-dist.py VERSION EXE README OUTPUT.zip"""
import os
import subprocess
import sys
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC


def source_date():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], capture_output=True, text=True, check=True)
        return int(out.stdout.strip())
    except (OSError, subprocess.CalledProcessError, ValueError):
        return ZIP_EPOCH


def entry(name, date, mode):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(date, ZIP_EPOCH))[:6])
    info.create_system = 3  # Unix, so the permissions below are what unzip applies
    info.external_attr = mode << 16
    if name.endswith("/"):
        info.external_attr |= 0x10  # MS-DOS directory flag
    info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else zipfile.ZIP_DEFLATED
    return info


def main(version, exe, readme, output):
    folder = f"Pellorn-{version}/"
    date = source_date()
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with zipfile.ZipFile(output + ".part", "w") as archive:
        archive.writestr(entry(folder, date, 0o40755), b"")
        for path, name, mode in ((exe, "Pellorn.exe", 0o100755), (readme, "LISEZMOI.txt", 0o100644)):
            with open(path, "rb") as f:
                archive.writestr(entry(folder + name, date, mode), f.read(), compresslevel=9)
    os.replace(output + ".part", output)
    print(f"{output}: {os.path.getsize(output)} bytes")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.splitlines()[-1])
    main(*sys.argv[1:])
