// The keyboard as the setup driver expects it: three protocols on both console handles, with a lock.
#pragma once

void InstallKeyInput();

// Delivers a character as if it had been typed. Only readers that poll see it: it signals no event.
void InjectKey(char16_t character);

// Swallows every key until the password has been typed and Enter pressed. An empty password lifts the lock.
void LockKeyInput(const char16_t* password);
bool IsKeyInputLocked();
