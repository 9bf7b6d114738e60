# The build settings. A change here takes at the next build; each can also be given when configuring:
# cmake --preset uefi -DBOARD_NAME=...

build_setting(BOARD_NAME "VORNE J4Q7M-T" "The model as the user sees it")
build_setting(BOARD_MODEL "VORNE-J4Q7M-T" "The model in firmware images and on the update server")
build_setting(FIRMWARE_VERSION "4602" "Four digits: two major, two minor")
build_setting(FIRMWARE_DATE "03/07/2019" "MM/DD/YYYY")
build_setting(SAMPLE_UPDATE_VERSION "4700" "The version of the update file that is built for trying the flash utility")
build_setting(SAMPLE_UPDATE_DATE "06/18/2019" "Its date")

build_setting(UPDATE_HOST "update.vorne.example" "The update server")
build_setting(ALTERNATE_UPDATE_HOST "update2.vorne.example" "The update server that \"FTMActiveFlag\" can select")
build_setting(FALLBACK_DNS "9.9.9.9" "The resolver asked when the network's own does not answer")

build_setting(CONSOLE_LOCK_PASSWORD "KelpoWandri" "Unlocks the keyboard while the flash chip is written")
build_setting(PASSWORD_MULTIPLIER "0x6B3D" "How earlier versions masked stored passwords, to take their records over")

# SHA-256, in small hexadecimal digits, of the two certificates that mark a key database as one for development.
build_setting(TEST_CERTIFICATE_DIGEST_1 "5ab4b8f085e6f9282a5631ab094ba102738628031c246f92b4362c9a1964afb7" "Replace it with your own")
build_setting(TEST_CERTIFICATE_DIGEST_2 "cb62254d91d93a0014c133b0ed1945ba9ab9a4df0e2d9dea44ad4b59e71787c1" "Likewise")

# The board's connectors, as the setup pages list them.
build_setting(MEMORY_SLOT_NAMES "DIMM_A1;DIMM_B1" "A name for each memory slot, by the memory protocol's slot number; at most 4")
build_setting(SATA_PORT_COUNT "4" "The SATA ports listed on the easy page, named SATA6G_1 and on; at most 7")
# The processor's and the chassis fan come first and are the ones that fan tuning drives. A board lists further
# headers here, up to four, each with the number under which its sensor protocol reads the header's speed.
build_setting(EXTRA_FAN_NAMES "" "The names of further fan headers")
build_setting(EXTRA_FAN_SENSORS "" "Their sensor numbers, in the same order")

# Where the pages of the graphical setup put board/pictures/frame/logo.svg: x, y, width and height on the 1024 x 768
# frame.
build_setting(FRAME_LOGO_BOX "19;15;67;14" "The box of the frame's logo")

# A font of the graphical setup that the board keeps on a file system rather than in its flash: the firmware file
# that it stands for, which is read when the file cannot be, and its "file://" name.
build_setting(URL_FONT_FILE "5C617E2E-B148-41C2-A6BA-886BC6A09420" "The font file's GUID")
build_setting(URL_FONT_NAME "file://DroidSansFallback.ttf" "Where it is looked for")

# The update server's index is <folder><BOARD_MODEL>.idx, in the folder of the server in use.
build_setting(UPDATE_INDEX_FOLDER "/pub/QUOR/mb/idx/AM4/private/" "The index folder on UPDATE_HOST")
build_setting(ALTERNATE_UPDATE_INDEX_FOLDER "/pub/QUOR/mb/idx/Z2/" "The index folder on ALTERNATE_UPDATE_HOST")
# Update files are named <BOARD_MODEL>-<UPDATE_FILE_TAG>-<version>.CAP.
build_setting(UPDATE_FILE_TAG "QUOR" "The word between the model and the version in an update file's name")
