"""Checks the cross-built Windows executables: format, imports, version
record, icon and manifest, read back from the files."""
import os
import re
import sys
import unittest

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXE = os.environ.get("PELLORN_EXE", os.path.join(ROOT, "build-windows", "bin", "Pellorn.exe"))
PROBE = os.path.join(os.path.dirname(EXE), "sysinfo_probe.exe")

# DLLs every Windows installation ships.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "advapi32.dll", "msvcrt.dll"}

VERSION_STRINGS = {
    "CompanyName": "Tolvarine",
    "ProductName": "Pellorn",
    "InternalName": "Pellorn",
    "OriginalFilename": "Pellorn.exe",
    "FileVersion": "1.00",
    "ProductVersion": "1.00",
}


def resources(pe, type_id):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            for name in entry.directory.entries:
                for lang in name.directory.entries:
                    data = lang.data.struct
                    yield name.id, pe.get_data(data.OffsetToData, data.Size)


def imports(pe):
    return {entry.dll.decode().lower(): {i.name.decode() for i in entry.imports if i.name}
            for entry in pe.DIRECTORY_ENTRY_IMPORT}


class Executable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)

    def test_is_a_32_bit_i386_gui_program(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x14C)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, 0x10B, "PE32")
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, 2, "Windows GUI, no console")

    def test_imports_only_dlls_that_windows_ships(self):
        self.assertLessEqual(set(imports(self.pe)), SYSTEM_DLLS)

    def test_version_record(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x00010000, 0))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00010000, 0))
        tables = [t for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo" for t in info.StringTable]
        self.assertEqual([t.LangID for t in tables], [b"040C04B0"])
        strings = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
        self.assertEqual(strings, VERSION_STRINGS)
        translations = [v for info in self.pe.FileInfo[0] if info.Key == b"VarFileInfo" for var in info.Var
                        for v in var.entry.values()]
        self.assertEqual(translations, ["0x040c 0x04b0"])

    def test_icon_is_one_32_by_32_image_with_256_colours_from_the_ico(self):
        groups = list(resources(self.pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"]))
        self.assertEqual(len(groups), 1)
        group = groups[0][1]
        self.assertEqual(int.from_bytes(group[4:6], "little"), 1, "one image")
        width, height, colours, _, planes, bits = group[6], group[7], group[8], group[9], group[10:12], group[12:14]
        self.assertEqual((width, height, colours, int.from_bytes(bits, "little")), (32, 32, 0, 8))
        icons = dict(resources(self.pe, pefile.RESOURCE_TYPE["RT_ICON"]))
        with open(os.path.join(ROOT, "resources", "pellorn.ico"), "rb") as f:
            ico = f.read()
        size, offset = int.from_bytes(ico[14:18], "little"), int.from_bytes(ico[18:22], "little")
        self.assertEqual(list(icons.values()), [ico[offset:offset + size]])

    def test_manifest_is_embedded(self):
        manifests = dict(resources(self.pe, pefile.RESOURCE_TYPE["RT_MANIFEST"]))
        self.assertIn(1, manifests)
        text = manifests[1].decode()
        self.assertIn('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', text)
        self.assertIn("PerMonitorV2", text)
        self.assertIn('level="asInvoker"', text)


class Operations(unittest.TestCase):
    def test_both_operations_link_against_the_real_services(self):
        used = imports(pefile.PE(PROBE))
        self.assertLessEqual(set(used), SYSTEM_DLLS)
        self.assertLessEqual({"RegOpenKeyExA", "RegQueryValueExA", "RegCloseKey"}, used["advapi32.dll"])
        self.assertLessEqual({"CreateProcessW", "FindFirstFileW", "FindClose", "WideCharToMultiByte",
                              "MultiByteToWideChar"}, used["kernel32.dll"])
        self.assertIn("MessageBoxW", used["user32.dll"])


class PortableCode(unittest.TestCase):
    def test_forms_and_operations_hold_no_platform_code(self):
        for folder in ("app", "about", "sysinfo", "runtime/core", "runtime/include"):
            for name in os.listdir(os.path.join(ROOT, folder)):
                path = os.path.join(ROOT, folder, name)
                if name == "version.h" or not os.path.isfile(path):
                    continue  # version.h: plain macros shared with the resource compiler
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertIsNone(re.search(r"^\s*#\s*if", text, re.M), f"{path} has #if")
                self.assertIsNone(re.search(r"\b(HWND|HKEY|HINSTANCE|Fl_\w+|Window|Display)\b", text), f"{path} names a platform type")


if __name__ == "__main__":
    print(f"Pellorn.exe: {os.path.getsize(EXE)} bytes; imports: {', '.join(sorted(imports(pefile.PE(EXE))))}")
    unittest.main(verbosity=2)
