// A folder on a USB drive as the update page lists it: names of any length and kind, files and folders mixed.
#include "gui/setup/drives/folder_browser.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using fuzz::Bytes;

constexpr char16_t kFolder[] = u"\\fuzzed";
constexpr char16_t kFolderPath[] = u"fs2:\\fuzzed\\";
constexpr uint8_t kIsFolder = 0x01;
constexpr NamePatterns kPatterns{u".cap", u".CAP"};

USB_DRIVE_LIST gDrives;

void PrepareFolders(sim::Machine&) { gDrives = ScanUsbDrives(); }

// Each part is an entry: a byte of flags, then its name.
void RunFolder(sim::Machine& machine, std::span<const uint8_t> input) {
    sim::FileSystem& files = machine.Stick().files;
    files.Remove(kFolder);
    files.MakeFolder(kFolder);
    for (const std::span<const uint8_t> part : fuzz::SplitParts(input)) {
        if (part.empty()) continue;
        std::u16string name((part.size() - 1) / sizeof(char16_t), u'\0');
        std::memcpy(name.data(), part.data() + 1, name.size() * sizeof(char16_t));
        // A name holds neither the separator nor the end of a text, and "." and ".." are the folder's own.
        std::erase_if(name, [](char16_t c) { return c == u'\\' || c == u'\0'; });
        if (name.empty() || name == u"." || name == u"..") continue;
        const std::u16string path = std::u16string(kFolder) + u"\\" + name;
        if (part[0] & kIsFolder) {
            files.MakeFolder(path);
        } else {
            files.Write(path, {part[0]});
        }
    }
    FolderBrowser browser(kPatterns);
    browser.drives = gDrives;
    browser.Open(kFolderPath);
    // Lines that memory cannot hold show the folder as empty.
    const size_t lines = browser.Lines().value_or(std::vector<std::u16string>{}).size();
    for (size_t line = 0; line < lines; ++line) {
        browser.Choose(line);
        browser.Open(kFolderPath);
    }
}

Bytes Entry(uint8_t flags, std::u16string_view name) {
    Bytes entry{flags};
    const auto bytes = BytesOfRange(name);
    entry.insert(entry.end(), bytes.begin(), bytes.end());
    return entry;
}

std::vector<Bytes> FolderSeeds() {
    return {
        fuzz::JoinParts({Entry(0, u"BOARD.CAP"), Entry(kIsFolder, u"older"), Entry(0, u"notes.txt")}),
        fuzz::JoinParts({Entry(kIsFolder, std::u16string(200, u'f')), Entry(0, std::u16string(120, u'c') + u".cap")})};
}

const fuzz::Registration folders({"folder", sim::Boot::FirmwareOnly, RunFolder, FolderSeeds, PrepareFolders});

}  // namespace
