# What the board's firmware volume holds.

set(roboto /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF)
add_volume_file(RegularFontFileGuid "${roboto}/Roboto-Regular.ttf")
add_volume_file(EastAsianFontFileGuid /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf)
add_volume_file(HeadingFontFileGuid "${roboto}/Roboto-Medium.ttf")

set(picture_ids "${PROJECT_SOURCE_DIR}/platform/uefi/private/picture_ids.h")
set(image_set "${generated_dir}/board/image_set.bin")
file(GLOB_RECURSE pictures CONFIGURE_DEPENDS pictures/*.svg)
add_custom_command(OUTPUT "${image_set}"
    COMMAND "${tools_dir}/make-image-set" "${image_set}" --ids "${picture_ids}" --pictures "${CMAKE_CURRENT_SOURCE_DIR}/pictures"
    DEPENDS "${tools_dir}/make-image-set" ${tool_modules} "${picture_ids}" ${pictures} VERBATIM)
add_volume_file(DEFAULT_IMAGE_SET_GUID "${image_set}")

# add_firmware(<target> <output> <board image> <setup image>). The board comes first: setup reads its variables.
function(add_firmware target output board setup)
    code_section(board_code ${board})
    code_section(setup_code ${setup})
    set(code_images "")
    if(UEFI)
        set(code_images ${board} ${setup})
    endif()
    add_volume(${target} "${output}" DEPENDS ${code_images} compile_forms "${setup_data_image}" FILES
        --file driver BoardDriverFileGuid ${board_code}
        --file driver SetupDriverFileGuid ${setup_code} "subtype:SetupDataSectionGuid=${setup_data_image}")
endfunction()

add_firmware(firmware_volume "${images_dir}/firmware.fv" board setup)
