#include "tests/sim/firmware/images.h"

#include <algorithm>

#include "platform/uefi/protocols/load_file.h"
#include "tests/sim/devices/file_system.h"
#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/events.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/volumes.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr uint32_t kLoadedImageRevision = 0x1000;

// The interface of the device at the start of `path`, which is moved on to what follows the device.
template <typename Protocol>
Protocol* DeviceOn(const EFI_DEVICE_PATH_PROTOCOL*& path) {
    EFI_HANDLE device = nullptr;
    if (EFI_ERROR(Handles::Get().LocateDevicePath(&Protocol::kGuid, &path, &device))) return nullptr;
    return Handles::Get().Find<Protocol>(device);
}

bool ReadFromFileSystem(const EFI_DEVICE_PATH_PROTOCOL* path, Bytes& content) {
    auto* fileSystem = DeviceOn<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(path);
    EFI_FILE_PROTOCOL *root = nullptr, *file = nullptr;
    if (!fileSystem || FileNameOf(path).empty() || EFI_ERROR(fileSystem->OpenVolume(fileSystem, &root))) return false;
    EFI_STATUS status = root->Open(root, &file, FileNameOf(path).c_str(), EFI_FILE_MODE_READ, 0);
    root->Close(root);
    if (EFI_ERROR(status)) return false;
    uint8_t chunk[4096];
    for (size_t size = sizeof chunk; size && !EFI_ERROR(status = file->Read(file, &size, chunk));) {
        Append(content, {chunk, size});
    }
    file->Close(file);
    return !EFI_ERROR(status);
}

bool ReadFromLoader(const EFI_DEVICE_PATH_PROTOCOL* path, bool bootPolicy, Bytes& content) {
    auto* loader = DeviceOn<EFI_LOAD_FILE_PROTOCOL>(path);
    size_t size = 0;
    if (!loader || loader->LoadFile(loader, path, bootPolicy, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return false;
    content.resize(size);
    return !EFI_ERROR(loader->LoadFile(loader, path, bootPolicy, &size, content.data()));
}

}  // namespace

void Images::PowerOn(EFI_SYSTEM_TABLE& system, std::list<Volume>& volumes) {
    system_ = &system;
    volumes_ = &volumes;
    loaded_.clear();
    loadPaths.clear();
    started.clear();
    loadOptions.clear();
    booted_.clear();
    system.BootServices->LoadImage = kService<&Images::LoadImage>;
    system.BootServices->StartImage = kService<&Images::StartImage>;
    system.BootServices->UnloadImage = kService<&Images::UnloadImage>;
}

void Images::Recognise(Bytes file, const std::string& name, Entry entry) {
    programs_.push_front({std::move(file), name, std::move(entry)});
}

Bytes Images::Define(const std::string& name, Entry entry) {
    const Bytes file = ToBytes("MZ simulated program: " + name);
    Recognise(file, name, std::move(entry));
    return file;
}

Bytes Images::Returning(const std::string& name, EFI_STATUS status) {
    return Define(name, [status](auto...) { return status; });
}

Bytes Images::OperatingSystem(const std::string& name) {
    return Define(name, [this, name](auto...) -> EFI_STATUS {
        booted_ = name;
        Processor::Get().Halt();
    });
}

EFI_HANDLE Images::Add(EFI_HANDLE parent, EFI_HANDLE device, Bytes filePath, const Program* program) {
    // The protocol's address must be final before the handle, which is the key, exists.
    auto node =
        loaded_.extract(loaded_.emplace(nullptr, Loaded{.filePath = std::move(filePath), .program = program}).first);
    EFI_LOADED_IMAGE_PROTOCOL& protocol = node.mapped().protocol;
    protocol.Revision = kLoadedImageRevision;
    protocol.ParentHandle = parent;
    protocol.SystemTable = system_;
    protocol.DeviceHandle = device;
    protocol.FilePath = AsPath(node.mapped().filePath);
    protocol.ImageCodeType = EfiBootServicesCode;
    protocol.ImageDataType = EfiBootServicesData;
    node.key() = Handles::Get().Install(&protocol);
    return loaded_.insert(std::move(node)).position->first;
}

EFI_HANDLE Images::AddDispatched(const Volume& volume, const EFI_GUID& file) {
    return Add(nullptr, volume.handle, Path({VolumeFileNode(file)}), nullptr);
}

bool Images::ReadFile(const EFI_DEVICE_PATH_PROTOCOL* path, bool bootPolicy, Bytes& file) {
    const EFI_DEVICE_PATH_PROTOCOL* rest = path;
    EFI_HANDLE device = nullptr;
    Handles::Get().LocateDevicePath(&EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid, &rest, &device);
    const auto volume = std::ranges::find(*volumes_, device, &Volume::handle);
    if (EFI_GUID name; volume != volumes_->end() && VolumeFileOf(rest, name)) {
        const Bytes* code = volume->FindSection(name, EFI_SECTION_PE32);
        if (code) file = *code;
        return code;
    }
    return ReadFromFileSystem(path, file) || ReadFromLoader(path, bootPolicy, file);
}

EFI_STATUS Images::LoadImage(bool bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path,
                             const void* source, size_t size, EFI_HANDLE* image) {
    Events::Get().RequireTpl(TPL_CALLBACK, "LoadImage");
    if (!image || !loaded_.contains(parent)) return EFI_INVALID_PARAMETER;
    loadPaths.push_back(path ? PathText(path) : "");
    Bytes file;
    if (source) {
        Append(file, {static_cast<const uint8_t*>(source), size});
    } else if (!path || !ReadFile(path, bootPolicy, file)) {
        return EFI_NOT_FOUND;
    }

    const auto program = std::ranges::find_if(programs_, [&](const Program& known) {
        return file.size() >= known.file.size() &&
               std::memcmp(file.data(), known.file.data(), known.file.size()) == 0 &&
               std::all_of(file.begin() + known.file.size(), file.end(), [](uint8_t padding) { return padding == 0; });
    });
    if (refusals_.contains("")) return refusals_.at("");
    if (program == programs_.end()) return EFI_UNSUPPORTED;
    if (refusals_.contains(program->name)) return refusals_.at(program->name);

    EFI_HANDLE device = nullptr;
    if (path) Handles::Get().LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::kGuid, &path, &device);
    *image = Add(parent, device, path ? PathBytes(path) : Path({}), &*program);
    return EFI_SUCCESS;
}

EFI_STATUS Images::StartImage(EFI_HANDLE image, size_t* exitDataSize, char16_t** exitData) {
    Events::Get().RequireTpl(TPL_CALLBACK, "StartImage");
    const auto found = loaded_.find(image);
    if (found == loaded_.end() || !found->second.program || found->second.started) return EFI_INVALID_PARAMETER;
    Loaded& loaded = found->second;
    loaded.started = true;
    started.push_back(loaded.program->name);
    const auto* options = static_cast<const uint8_t*>(loaded.protocol.LoadOptions);
    loadOptions.emplace_back(options, options + loaded.protocol.LoadOptionsSize);

    const EFI_STATUS status = loaded.program->entry(image, system_);
    if (exitDataSize) *exitDataSize = 0;
    if (exitData) *exitData = nullptr;
    if (EFI_ERROR(status)) UnloadImage(image);
    return status;
}

EFI_STATUS Images::UnloadImage(EFI_HANDLE image) {
    if (!loaded_.erase(image)) return EFI_INVALID_PARAMETER;
    Handles::Get().RemoveHandle(image);
    return EFI_SUCCESS;
}

}  // namespace sim
