// Links that lead out of their form set, which can be followed only when all pages are known.
#pragma once

// Gives every such link its destination page and question.
void ResolveLinkDestinations();
