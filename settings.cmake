# The build settings. Each can be overridden when configuring: cmake --preset uefi -DBOARD_NAME=...

set(BOARD_NAME "VORNE J4Q7M-T" CACHE STRING "The model as the user sees it")
set(BOARD_MODEL "VORNE-J4Q7M-T" CACHE STRING "The model in firmware images and on the update server")
set(FIRMWARE_VERSION "4602" CACHE STRING "Four digits: two major, two minor")
set(FIRMWARE_DATE "03/07/2019" CACHE STRING "MM/DD/YYYY")
set(SAMPLE_UPDATE_VERSION "4700" CACHE STRING "The version of the update file that is built for trying the flash utility")
set(SAMPLE_UPDATE_DATE "06/18/2019" CACHE STRING "Its date")

set(UPDATE_HOST "update.vorne.example" CACHE STRING "The update server")
set(ALTERNATE_UPDATE_HOST "update2.vorne.example" CACHE STRING "The update server that \"FTMActiveFlag\" can select")
set(FALLBACK_DNS "9.9.9.9" CACHE STRING "The resolver asked when the network's own does not answer")

set(CONSOLE_LOCK_PASSWORD "KelpoWandri" CACHE STRING "Unlocks the keyboard while the flash chip is written")
set(PASSWORD_MULTIPLIER "0x6B3D" CACHE STRING "Masks stored passwords; changing it invalidates them")
