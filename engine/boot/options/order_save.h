// Stores the working cache, turning the edited order values back into load options and their order variables.
#pragma once

// The graphical setup's save: WriteAllSetupVariables unless a no-submit condition forbids it. True when everything
// was stored.
bool SaveBootDriverOrder();
