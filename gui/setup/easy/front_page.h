// The front page, from which setup, the shell and the two boot popups are reached.
#pragma once

#include "platform/uefi/uefi.h"

class GUI_PAGE;

// One of the pages built when the graphical setup starts, in the stored order of its panels.
GUI_PAGE& BuildFrontPage();

// Makes it the current page.
void ShowFrontPage();

// Stores the order of its panels as "FPLayoutOrder" once the page has been built. Losing that is no reason to stop a
// save, so it cannot fail.
void SaveFrontPageLayout();
