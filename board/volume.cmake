# What the board's firmware volume holds.

set(roboto /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF)
add_volume_file(RegularFontFileGuid "${roboto}/Roboto-Regular.ttf")
add_volume_file(EastAsianFontFileGuid "${EAST_ASIAN_FONT}")
add_volume_file(HeadingFontFileGuid "${roboto}/Roboto-Medium.ttf")

set(picture_ids "${PROJECT_SOURCE_DIR}/platform/uefi/private/picture_ids.h")
set(image_set "${generated_dir}/board/image_set.bin")
file(GLOB_RECURSE pictures CONFIGURE_DEPENDS pictures/*.svg)
add_custom_command(OUTPUT "${image_set}"
    COMMAND "${tools_dir}/make-image-set" "${image_set}" --ids "${picture_ids}" --pictures "${CMAKE_CURRENT_SOURCE_DIR}/pictures"
    DEPENDS "${tools_dir}/make-image-set" ${tool_modules} "${picture_ids}" ${pictures} VERBATIM)
add_volume_file(DEFAULT_IMAGE_SET_GUID "${image_set}")

# The front page's pictures, each a file of its own: the background, and each panel in each of its looks.
set(front_page_tool "${tools_dir}/make-picture-file")
function(add_front_page_picture name stem output)
    set(source "${CMAKE_CURRENT_SOURCE_DIR}/front_page/${stem}.svg")
    set(picture "${generated_dir}/board/front_page/${output}.png")
    add_custom_command(OUTPUT "${picture}" COMMAND "${front_page_tool}" "${source}" "${picture}" ${ARGN}
        DEPENDS "${front_page_tool}" ${tool_modules} "${source}" VERBATIM)
    add_volume_file(${name} "${picture}")
endfunction()

add_front_page_picture(FrontPageBackgroundFileGuid background background)
# add_front_page_panel(<the GUIDs' first word> <glyph in front_page/>)
function(add_front_page_panel name glyph)
    add_front_page_picture(${name}PanelFileGuid ${glyph} ${glyph} --panel normal)
    add_front_page_picture(${name}PanelHoveredFileGuid ${glyph} ${glyph}_hovered --panel hovered)
    add_front_page_picture(${name}PanelFocusedFileGuid ${glyph} ${glyph}_focused --panel focused)
endfunction()
add_front_page_panel(Setup setup)
add_front_page_panel(Continue continue)
add_front_page_panel(Shell shell)
add_front_page_panel(BootOrder boot_order)
add_front_page_panel(BootMenu boot_menu)

# The text console's glyphs for every language that setup and the board's forms speak.
set(console_font "${generated_dir}/board/console_font.bin")
set(string_folders "${PROJECT_SOURCE_DIR}/resources/strings" "${CMAKE_CURRENT_SOURCE_DIR}/forms/strings")
file(GLOB string_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/strings/*.strings" forms/strings/*.strings)
set(unifont /usr/share/unifont/unifont.hex)
add_custom_command(OUTPUT "${console_font}"
    COMMAND "${tools_dir}/make-console-font" "${console_font}" --unifont "${unifont}"
        --guid 7E3D52A1-0C9B-4F18-B6E4-93A0D5C27F86 --strings ${string_folders}
    DEPENDS "${tools_dir}/make-console-font" ${tool_modules} ${string_files} "${unifont}" VERBATIM)
add_volume_file(ConsoleFontFileGuid "${console_font}")

# add_logo(<name of the file> <source in logos/> <bmp or jpg>)
function(add_logo name stem format)
    set(source "${CMAKE_CURRENT_SOURCE_DIR}/logos/${stem}.svg")
    set(picture "${generated_dir}/board/${stem}.${format}")
    add_custom_command(OUTPUT "${picture}" COMMAND "${tools_dir}/make-logo" "${source}" "${picture}"
        DEPENDS "${tools_dir}/make-logo" ${tool_modules} "${source}" VERBATIM)
    add_volume_file(${name} "${picture}")
endfunction()

add_logo(DefaultLogoFileGuid boot_logo jpg)
add_logo(PostLogoFileGuid text_screen_logo bmp)
add_logo(PostImageFileGuid large_screen_hint bmp)

# add_firmware(<target> <output> <suffix of the images' names>). The board comes first: setup reads its variables.
# The simulation runs libraries instead of images, so its volume holds no code.
function(add_firmware target output suffix)
    if(UEFI)
        set(images board${suffix} setup${suffix} flash_driver${suffix} shell)
        set(board_code "pe32=${images_dir}/board${suffix}.efi")
        set(setup_code "pe32=${images_dir}/setup${suffix}.efi")
        set(flash_file --file freeform FlashDriverFileGuid "lzma+pe32=${images_dir}/flash_driver${suffix}.efi")
        set(shell_file --file application ShellFileGuid "pe32=${images_dir}/shell.efi")
    endif()
    add_volume(${target} "${output}" DEPENDS ${images} compile_forms "${setup_data_image}" FILES
        --file driver BoardDriverFileGuid ${board_code}
        --file driver SetupDriverFileGuid ${setup_code} "subtype:SetupDataSectionGuid=${setup_data_image}"
        ${flash_file} ${shell_file})
endfunction()

add_firmware(firmware_volume "${images_dir}/firmware.fv" "")

# The same firmware under a higher version, as a file to try the flash utility with.
if(UEFI)
    set(newer VERSION ${SAMPLE_UPDATE_VERSION} DATE ${SAMPLE_UPDATE_DATE})
    add_image(board_update DRIVER LAYERS platform_runtime board_devices ${newer})
    add_image(setup_update DRIVER ${driver_contents} ${newer})
    add_image(flash_driver_update DRIVER LAYERS platform_runtime flash_driver_code ${newer})
    add_firmware(update_volume "${images_dir}/update.fv" _update)

    set(update_file "${images_dir}/${SAMPLE_UPDATE_FILE}")
    add_custom_command(OUTPUT "${update_file}"
        COMMAND "${tools_dir}/make-update" "${images_dir}/update.fv" "${update_file}" --model "${BOARD_MODEL}"
        DEPENDS update_volume "${images_dir}/update.fv" "${tools_dir}/make-update" ${tool_modules} VERBATIM)
    add_custom_target(sample_update ALL DEPENDS "${update_file}")
endif()
