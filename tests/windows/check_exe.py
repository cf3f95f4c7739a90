"""Checks the cross-built Windows executables and the release archive:
format, size, the Windows versions they run on, imports, version record,
icon, manifest and resource language, read back from the files."""
import os
import re
import unittest
import xml.etree.ElementTree as ET
import zipfile

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The build names what it made (tests/windows/CMakeLists.txt).
VERSION = os.environ["PELLORN_VERSION"]
EXE = os.environ["PELLORN_EXE"]
PROBE = os.path.join(os.path.dirname(EXE), "sysinfo_probe.exe")
ZIP = os.environ["PELLORN_ZIP"]

SIZE_LIMIT = 88 * 1024
WINDOWS_7 = (6, 1)
FRENCH = 0x040C  # LANG_FRENCH, SUBLANG_FRENCH

# Functions that came after Windows 7. A static import of one stops the
# program at launch there ("entry point not found"); they are looked up at
# run time instead.
LATER_THAN_WINDOWS_7 = {
    "user32.dll": {"GetDpiForWindow", "GetDpiForSystem", "AdjustWindowRectExForDpi", "SystemParametersInfoForDpi",
                   "GetSystemMetricsForDpi", "EnableNonClientDpiScaling", "SetProcessDpiAwarenessContext",
                   "SetThreadDpiAwarenessContext", "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext",
                   "AreDpiAwarenessContextsEqual", "GetAwarenessFromDpiAwarenessContext", "GetDpiFromDpiAwarenessContext",
                   "IsValidDpiAwarenessContext", "SetThreadDpiHostingBehavior", "LogicalToPhysicalPointForPerMonitorDPI",
                   "PhysicalToLogicalPointForPerMonitorDPI", "EnableMouseInPointer", "GetPointerType",
                   "GetDisplayAutoRotationPreferences", "SetDisplayAutoRotationPreferences"},
    "kernel32.dll": {"GetSystemTimePreciseAsFileTime", "GetCurrentThreadStackLimits", "CreateFile2", "CopyFile2",
                     "SetThreadDescription", "GetThreadDescription", "SetDefaultDllDirectories", "AddDllDirectory",
                     "RemoveDllDirectory", "GetProcessMitigationPolicy", "SetProcessMitigationPolicy",
                     "InitializeSynchronizationBarrier", "EnterSynchronizationBarrier", "DeleteSynchronizationBarrier",
                     "GetOverlappedResultEx", "PrefetchVirtualMemory", "GetFirmwareType", "GetCurrentPackageId",
                     "GetCurrentPackageFullName", "GetPackageFullName"},
}
LATE_NAME = re.compile(r"ForDpi$|DpiAwareness|^GetDpiFor")

# The compatibility ids of Windows 7, 8, 8.1, and 10 and 11.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"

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


def resource_languages(pe):
    return {(entry.id, name.id): lang.id for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries
            for name in entry.directory.entries for lang in name.directory.entries}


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

    def test_is_at_most_88_kib(self):
        self.assertLessEqual(os.path.getsize(EXE), SIZE_LIMIT)

    def test_header_names_windows_7_and_no_link_time(self):
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual((header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion), WINDOWS_7)
        self.assertEqual((header.MajorSubsystemVersion, header.MinorSubsystemVersion), WINDOWS_7)
        self.assertEqual(self.pe.FILE_HEADER.TimeDateStamp, 0, "a time stamp would make every build differ")
        self.assertEqual(header.CheckSum, self.pe.generate_checksum(), "the checksum matches the file")

    def test_keeps_aslr_and_dep(self):
        # IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE and _NX_COMPAT, and the
        # relocations that let Windows load the program at another address.
        characteristics = self.pe.OPTIONAL_HEADER.DllCharacteristics
        self.assertTrue(characteristics & 0x0040, "dynamic base")
        self.assertTrue(characteristics & 0x0100, "DEP")
        self.assertEqual(self.pe.FILE_HEADER.Characteristics & 0x0001, 0, "relocations not stripped")
        relocations = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
        self.assertGreater(relocations.Size, 0)

    def test_is_terminal_server_aware(self):
        terminal_server_aware = 0x8000  # IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE
        self.assertTrue(self.pe.OPTIONAL_HEADER.DllCharacteristics & terminal_server_aware)

    def test_imports_only_dlls_that_windows_ships(self):
        self.assertLessEqual(set(imports(self.pe)), SYSTEM_DLLS)

    def test_starts_no_thread(self):
        # The exception runtime keeps one record and a lock that never
        # waits (runtime/win32/mingw_eh.cpp): sound only while the program
        # runs its code on one thread.
        starters = {"CreateThread", "CreateRemoteThread", "CreateRemoteThreadEx", "_beginthread",
                    "_beginthreadex", "QueueUserWorkItem", "CreateThreadpoolWork", "TrySubmitThreadpoolCallback",
                    "CreateTimerQueueTimer", "RegisterWaitForSingleObject", "RegisterWaitForSingleObjectEx",
                    "CreateThreadpoolTimer", "CreateThreadpoolWait", "CreateThreadpoolIo", "BindIoCompletionCallback",
                    "SHCreateThread", "timeSetEvent"}
        for dll, names in imports(self.pe).items():
            self.assertEqual(names & starters, set(), f"Pellorn.exe starts a thread through {dll}")

    def test_imports_nothing_that_windows_7_lacks(self):
        for path in (EXE, PROBE):
            for dll, names in imports(pefile.PE(path)).items():
                late = names & LATER_THAN_WINDOWS_7.get(dll, set()) | {n for n in names if LATE_NAME.search(n)}
                self.assertEqual(late, set(), f"{os.path.basename(path)} imports from {dll}")

    def test_every_resource_is_french(self):
        languages = resource_languages(self.pe)
        self.assertTrue(languages)
        self.assertEqual({key: FRENCH for key in languages}, languages)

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

    def test_manifest_is_well_formed_and_asks_for_what_the_program_needs(self):
        manifests = dict(resources(self.pe, pefile.RESOURCE_TYPE["RT_MANIFEST"]))
        self.assertEqual(list(manifests), [1], "one manifest, with the id Windows reads for a program")
        # Windows refuses to start a program whose manifest is malformed.
        root = ET.fromstring(manifests[1])
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        controls = [a.attrib for a in root.iter(ASM_V1 + "assemblyIdentity")
                    if a.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual([(c["version"], c["publicKeyToken"]) for c in controls], [("6.0.0.0", "6595b64144ccf1df")])
        self.assertEqual([e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")], ["asInvoker"])
        awareness = [e.text for e in root.iter() if e.tag.endswith("}dpiAwareness")]
        self.assertEqual(len(awareness), 1)
        self.assertEqual(awareness[0].split(",")[0].strip(), "PerMonitorV2")
        supported = [e.get("Id") for e in root.iter(COMPAT + "supportedOS")]
        self.assertEqual(sorted(supported), sorted(SUPPORTED_OS))
        self.assertEqual(len(list(root.iter(COMPAT + "compatibility"))), 1)


class SizeLine(unittest.TestCase):
    def test_says_the_room_left_under_the_limit_or_how_far_over(self):
        for size, said in ((90000, "112 bytes left under the limit of 90112"),
                           (90112, "0 bytes left under the limit of 90112"),
                           (90624, "512 bytes over the limit of 90112")):
            self.assertEqual(room_left(size, 90112), said)


class Operations(unittest.TestCase):
    def test_both_operations_link_against_the_real_services(self):
        used = imports(pefile.PE(PROBE))
        self.assertLessEqual(set(used), SYSTEM_DLLS)
        self.assertLessEqual({"RegOpenKeyExA", "RegQueryValueExA", "RegCloseKey"}, used["advapi32.dll"])
        self.assertLessEqual({"CreateProcessW", "FindFirstFileW", "FindClose", "WideCharToMultiByte",
                              "MultiByteToWideChar"}, used["kernel32.dll"])
        self.assertIn("MessageBoxW", used["user32.dll"])

    def test_program_start_and_file_search_reach_the_system_folder_through_sysnative(self):
        # A 32-bit program on 64-bit Windows that names the system folder gets
        # the 32-bit one; it names the folder itself through the Sysnative
        # alias, and never turns redirection off (that would also redirect
        # the DLLs loaded meanwhile). The functions it needs are on Windows 7.
        probe = pefile.PE(PROBE)
        with open(PROBE, "rb") as f:
            data = f.read()
        self.assertIn("Sysnative\\".encode("utf-16-le"), data)
        self.assertIn("System32\\".encode("utf-16-le"), data)
        self.assertLessEqual({"IsWow64Process", "GetSystemWindowsDirectoryW", "CompareStringOrdinal"},
                             imports(probe)["kernel32.dll"])
        for name in ("Wow64DisableWow64FsRedirection", "Wow64RevertWow64FsRedirection"):
            self.assertNotIn(name.encode(), data)
            self.assertNotIn(name, imports(probe).get("kernel32.dll", set()))


class Archive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(ZIP)
        cls.version = VERSION

    def test_unpacks_into_one_folder_with_the_program_and_its_readme(self):
        folder = f"Pellorn-{self.version}/"
        self.assertEqual(self.zip.namelist(), [folder, folder + "Pellorn.exe", folder + "LISEZMOI.txt"])
        with open(EXE, "rb") as f:
            self.assertEqual(self.zip.read(folder + "Pellorn.exe"), f.read())
        self.assertIsNone(self.zip.testzip())

    def test_entries_have_fixed_times_and_permissions(self):
        infos = self.zip.infolist()
        self.assertEqual(len({i.date_time for i in infos}), 1, "one date for every entry")
        self.assertEqual([(i.create_system, i.external_attr >> 16) for i in infos],
                         [(3, 0o40755), (3, 0o100755), (3, 0o100644)])

    def test_readme_is_french_utf8_with_bom_and_crlf(self):
        data = self.zip.read(f"Pellorn-{self.version}/LISEZMOI.txt")
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "a byte-order mark, for Notepad")
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""), "CRLF line ends only")
        self.assertTrue(data.endswith(b"\r\n"))
        text = data[3:].decode("utf-8")
        for said in (f"version {self.version}", "Aucune installation", "environnement d'exécution",
                     "Windows 7, 8, 8.1, 10 et 11", "téléchargée"):
            self.assertIn(said, text)


def room_left(size, limit=SIZE_LIMIT):
    """What the size line says of the room under the limit."""
    if size <= limit:
        return f"{limit - size} bytes left under the limit of {limit}"
    return f"{size - limit} bytes over the limit of {limit}"


if __name__ == "__main__":
    print(f"Pellorn.exe: {os.path.getsize(EXE)} bytes, {room_left(os.path.getsize(EXE))}; "
          f"imports: {', '.join(sorted(imports(pefile.PE(EXE))))}")
    unittest.main(verbosity=2)
