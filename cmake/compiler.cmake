# Compiler settings of the two machines.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE}")
endif()

set(generated_dir "${PROJECT_BINARY_DIR}/generated")
set(tools_dir "${PROJECT_SOURCE_DIR}/tools")
file(GLOB_RECURSE tool_modules CONFIGURE_DEPENDS "${tools_dir}/fwbuild/*.py")
include_directories("${PROJECT_SOURCE_DIR}" "${generated_dir}")

# Unnamed parameters and designated initialisers already say what two of the extra warnings would ask for.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -fno-strict-aliasing)

if(UEFI)
    # Bit fields are laid out as on the simulated machine; firmware interrupts use the stack in place.
    add_compile_options(-O2 -fno-stack-protector -fno-asynchronous-unwind-tables -mno-ms-bitfields -mno-red-zone
        -fno-math-errno)
    add_compile_definitions(_CRTIMP= __USE_MINGW_ANSI_STDIO=0 __USE_MINGW_SETJMP_NON_SEH)
else()
    set(SANITIZERS "address,undefined" CACHE STRING "What -fsanitize is given")
    option(FUZZ "Build the fuzz targets alone, for libFuzzer" OFF)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-Og -g1 -fno-omit-frame-pointer -fsanitize=${SANITIZERS} -fno-sanitize=vptr
        -fno-sanitize-recover=all)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${SANITIZERS})
    if(FUZZ)
        # The copy is named after its contents, so that a change to the list rebuilds what it applies to.
        set(uncovered "${PROJECT_SOURCE_DIR}/tests/fuzz/uncovered_functions.txt")
        file(MD5 "${uncovered}" uncovered_hash)
        set(uncovered_copy "${PROJECT_BINARY_DIR}/uncovered-${uncovered_hash}.txt")
        configure_file("${uncovered}" "${uncovered_copy}" COPYONLY)
        add_compile_options(-fsanitize-coverage-ignorelist=${uncovered_copy})
    endif()
endif()

# For everything that runs inside the firmware, on either machine.
set(firmware_options -fno-exceptions -fno-rtti -fno-threadsafe-statics)
