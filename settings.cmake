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
set(PASSWORD_MULTIPLIER "0x6B3D" CACHE STRING "How earlier versions masked stored passwords, to take their records over")

# SHA-256, in small hexadecimal digits, of the two certificates that mark a key database as one for development.
set(TEST_CERTIFICATE_DIGEST_1 "5ab4b8f085e6f9282a5631ab094ba102738628031c246f92b4362c9a1964afb7" CACHE STRING "Replace it with your own")
set(TEST_CERTIFICATE_DIGEST_2 "cb62254d91d93a0014c133b0ed1945ba9ab9a4df0e2d9dea44ad4b59e71787c1" CACHE STRING "Likewise")
