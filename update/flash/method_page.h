// The question with which the flash utility opens: from a drive, or from the internet?
#pragma once

void ShowUpdateMethodPage();
