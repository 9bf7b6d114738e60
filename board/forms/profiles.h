// Settings profiles: the variables marked in-profile, as a file on a USB drive. Passwords are never among them.
#pragma once

// Runs the setup driver's profile page until the user leaves it.
void OpenProfilePage();
