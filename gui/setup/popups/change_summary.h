// The popup that lists the changes before they are saved and the machine is reset.
#pragma once

void ShowChangeSummary();
