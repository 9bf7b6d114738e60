#include "tests/fuzz/run_in_child.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace fuzz {
namespace {

// The compiler gives each module one section of coverage counters, which the fuzzer reads after each input.
constexpr std::string_view kCounterSection = "__sancov_cntrs";
constexpr int kReturnedFalse = 3;

struct Counters {
    uint8_t* begin;
    size_t size;
};

template <typename T>
bool ReadAt(std::ifstream& file, uint64_t offset, T* into, size_t count = 1) {
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(sizeof(T) * count));
    return file.good();
}

// Where the counters of a module were loaded, from the section headers of its file. None for a module without any.
std::optional<Counters> FindCounters(const char* path, uintptr_t base) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header;
    if (!ReadAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(file, header.e_shoff, sections.data(), sections.size())) return {};
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    std::vector<char> nameTable(names.sh_size + 1);
    if (!ReadAt(file, names.sh_offset, nameTable.data(), names.sh_size)) return {};
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size || nameTable.data() + section.sh_name != kCounterSection) continue;
        return Counters{reinterpret_cast<uint8_t*>(base + section.sh_addr), section.sh_size};
    }
    return {};
}

int CollectCounters(dl_phdr_info* info, size_t, void* data) {
    const char* path = info->dlpi_name[0] ? info->dlpi_name : "/proc/self/exe";
    if (std::optional<Counters> counters = FindCounters(path, info->dlpi_addr))
        static_cast<std::vector<Counters>*>(data)->push_back(*counters);
    return 0;
}

// The counters of every module, and a block shared with the children that they copy their own counters into. Taken
// at the first input, when a target has loaded the images that its inputs run.
struct SharedCounters {
    std::vector<Counters> modules;
    uint8_t* copy = nullptr;

    SharedCounters() {
        dl_iterate_phdr(CollectCounters, &modules);
        size_t size = 0;
        for (const Counters& module : modules) size += module.size;
        void* block = size ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0) : nullptr;
        copy = block == MAP_FAILED ? nullptr : static_cast<uint8_t*>(block);
    }

    void Save() const {
        if (!copy) return;
        for (uint8_t* at = copy; const Counters& module : modules) at = std::copy_n(module.begin, module.size, at);
    }
    void Load() const {
        if (!copy) return;
        for (const uint8_t* at = copy; const Counters& module : modules) {
            std::copy_n(at, module.size, module.begin);
            at += module.size;
        }
    }
};

}  // namespace

bool RunInChild(const std::function<bool()>& run) {
    static const SharedCounters counters;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::abort();
    }
    if (child == 0) {
        // A fuzzer that stops for a timeout takes its children with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const bool result = run();
        counters.Save();
        std::fflush(nullptr);
        _exit(result ? EXIT_SUCCESS : kReturnedFalse);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("waitpid");
            std::abort();
        }
    }
    if (WIFEXITED(status) && (WEXITSTATUS(status) == EXIT_SUCCESS || WEXITSTATUS(status) == kReturnedFalse)) {
        counters.Load();
        return WEXITSTATUS(status) == EXIT_SUCCESS;
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "The input's process ended with signal %d\n", WTERMSIG(status));
    } else {
        std::fprintf(stderr, "The input's process ended with status %d\n", WEXITSTATUS(status));
    }
    std::abort();
}

}  // namespace fuzz
