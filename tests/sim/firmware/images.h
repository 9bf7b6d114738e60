// LoadImage and StartImage. The host cannot run PE code, so a program's file only names the function that stands for
// it.
#pragma once

#include <functional>
#include <list>
#include <map>

#include "platform/uefi/protocols/loaded_image.h"
#include "tests/sim/component.h"

namespace sim {

class Volume;

class Images : public Component<Images> {
public:
    using Entry = std::function<EFI_STATUS(EFI_HANDLE image, EFI_SYSTEM_TABLE* system)>;

    // Each gives the content of a file that runs this way when it is loaded and started.
    Bytes Define(const std::string& name, Entry entry);
    Bytes Returning(const std::string& name, EFI_STATUS status = EFI_SUCCESS);
    Bytes OperatingSystem(const std::string& name);  // Never returns.
    // Gives a meaning to a file of the test's own making.
    void Recognise(Bytes file, const std::string& name, Entry entry);

    // LoadImage answers `status` for this program, or for all with an empty name.
    void Refuse(const std::string& name = {}, EFI_STATUS status = EFI_SECURITY_VIOLATION) { refusals_[name] = status; }
    void StopRefusing() { refusals_.clear(); }

    // This boot's LoadImage paths as text, and the names and load options of the programs started.
    std::vector<std::string> loadPaths, started;
    std::vector<Bytes> loadOptions;
    // The operating system that is running; empty if none is.
    const std::string& Booted() const { return booted_; }
    size_t LoadedCount() const { return loaded_.size(); }

    // For the rest of the simulation.
    void PowerOn(EFI_SYSTEM_TABLE& system, std::list<Volume>& volumes);
    // The handle of an image that the firmware dispatched from a volume.
    EFI_HANDLE AddDispatched(const Volume& volume, const EFI_GUID& file);

private:
    struct Program {
        Bytes file;
        std::string name;
        Entry entry;
    };
    struct Loaded {
        EFI_LOADED_IMAGE_PROTOCOL protocol{};
        Bytes filePath;
        const Program* program = nullptr;
        bool started = false;
    };

    EFI_STATUS LoadImage(bool bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path, const void* source,
                         size_t size, EFI_HANDLE* image);
    EFI_STATUS StartImage(EFI_HANDLE image, size_t* exitDataSize, char16_t** exitData);
    EFI_STATUS UnloadImage(EFI_HANDLE image);
    bool ReadFile(const EFI_DEVICE_PATH_PROTOCOL* path, bool bootPolicy, Bytes& file);
    EFI_HANDLE Add(EFI_HANDLE parent, EFI_HANDLE device, Bytes filePath, const Program* program);

    std::list<Program> programs_;
    std::map<std::string, EFI_STATUS> refusals_;
    std::map<EFI_HANDLE, Loaded> loaded_;
    std::string booted_;
    EFI_SYSTEM_TABLE* system_ = nullptr;
    std::list<Volume>* volumes_ = nullptr;
};

}  // namespace sim
