# Firmware volumes. A file's name is given as the constant that the code knows it by.

set(guid_headers "${PROJECT_SOURCE_DIR}/board/volume_files.h" "${PROJECT_SOURCE_DIR}/engine/core/setup_image.h")
file(GLOB private_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/platform/uefi/private/*.h")
list(APPEND guid_headers ${private_headers})

# add_volume_file(<name> <file>): a file with one raw section, in every volume that is added after it.
function(add_volume_file name content)
    set_property(GLOBAL APPEND PROPERTY volume_arguments --file freeform ${name} "raw=${content}")
    set_property(GLOBAL APPEND PROPERTY volume_inputs "${content}")
endfunction()

# add_volume(<target> <output> [FILES <arguments of make-volume>] [DEPENDS ...])
function(add_volume target output)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FILES;DEPENDS")
    get_property(arguments GLOBAL PROPERTY volume_arguments)
    get_property(inputs GLOBAL PROPERTY volume_inputs)
    add_custom_command(OUTPUT "${output}"
        COMMAND "${tools_dir}/make-volume" "${output}" --names ${guid_headers} ${arg_FILES} ${arguments}
        DEPENDS "${tools_dir}/make-volume" ${tool_modules} ${guid_headers} ${inputs} ${arg_DEPENDS}
        COMMENT "Building the firmware volume ${output}" VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()
