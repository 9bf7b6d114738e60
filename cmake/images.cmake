# Layers of firmware code, and the images that are linked from them.

set(images_dir "${PROJECT_BINARY_DIR}/images")

# add_layer(<name> <folder> [FLAT] [SOURCES ...] [USES ...]): the sources in a folder and, unless FLAT, below it.
function(add_layer name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "FLAT" "" "SOURCES;USES")
    if(arg_FLAT)
        file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    endif()
    if(NOT sources)
        file(CONFIGURE OUTPUT empty.cpp CONTENT "")
        set(sources "${CMAKE_CURRENT_BINARY_DIR}/empty.cpp")
    endif()
    add_library(${name} OBJECT ${sources} ${arg_SOURCES})
    target_compile_options(${name} PRIVATE ${firmware_options})
    target_link_libraries(${name} PUBLIC ${arg_USES})
endfunction()

function(add_version_source target version date)
    if(NOT version MATCHES "^([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "A firmware version has four digits, not \"${version}\"")
    endif()
    set(major ${CMAKE_MATCH_1})
    set(minor ${CMAKE_MATCH_2})
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp")
    configure_file("${PROJECT_SOURCE_DIR}/platform/build_version.cpp.in" "${source}" @ONLY)
    target_sources(${target} PRIVATE "${source}")
endfunction()

# The firmware publishes a PE resource of type HII as the image's package list.
function(add_hii_resource target package_list)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
    file(CONFIGURE OUTPUT "${script}" CONTENT "1 HII \"${package_list}\"\n")
    add_custom_command(OUTPUT "${script}.o"
        COMMAND ${WINDRES} --preprocessor=cat -O coff "${script}" "${script}.o"
        DEPENDS "${script}" "${package_list}" VERBATIM)
    target_sources(${target} PRIVATE "${script}.o")
endfunction()

# add_image(<name> DRIVER|APPLICATION LAYERS ... [LIBRARIES ...] [HII_RESOURCE <file>] [VERSION <n> DATE <d>] [WHITE_BOX])
#
# On the real machine this is <name>.efi, with <name>.symbols beside it for a debugger. On the simulated one it is a
# library that shows only ImageEntry or, with WHITE_BOX, everything, for tests to link with.
function(add_image name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "DRIVER;APPLICATION;WHITE_BOX" "HII_RESOURCE;VERSION;DATE" "LAYERS;LIBRARIES")
    if(UEFI)
        set(subsystem 10)
        if(arg_DRIVER)
            set(subsystem 11)
        endif()
        add_executable(${name})
        set_target_properties(${name} PROPERTIES SUFFIX .symbols RUNTIME_OUTPUT_DIRECTORY "${images_dir}")
        target_link_options(${name} PRIVATE -nostdlib
            "LINKER:--subsystem,${subsystem},-e,ImageEntry,--image-base,0"
            "LINKER:--dynamicbase,--enable-reloc-section,--disable-auto-import,--exclude-all-symbols"
            "LINKER:--no-insert-timestamp")
        add_custom_command(TARGET ${name} POST_BUILD BYPRODUCTS "${images_dir}/${name}.efi"
            COMMAND ${STRIP} -o "${images_dir}/${name}.efi" $<TARGET_FILE:${name}> VERBATIM)
        list(APPEND arg_LIBRARIES mingwex gcc)
        if(arg_HII_RESOURCE)
            add_hii_resource(${name} "${arg_HII_RESOURCE}")
        endif()
    else()
        add_library(${name} SHARED)
        set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${images_dir}")
        if(NOT arg_WHITE_BOX)
            target_link_options(${name} PRIVATE "LINKER:--version-script,${PROJECT_SOURCE_DIR}/cmake/image_exports.map")
        endif()
    endif()
    target_link_libraries(${name} PRIVATE platform_startup ${arg_LAYERS} ${arg_LIBRARIES})
    if(NOT arg_VERSION)
        set(arg_VERSION ${FIRMWARE_VERSION})
        set(arg_DATE ${FIRMWARE_DATE})
    endif()
    add_version_source(${name} ${arg_VERSION} ${arg_DATE})
    include("${PROJECT_SOURCE_DIR}/.cache/bring_up.cmake" OPTIONAL)
endfunction()
