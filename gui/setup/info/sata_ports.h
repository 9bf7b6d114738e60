// Which drive is on which of the board's SATA ports.
#pragma once

#include <cstddef>
#include <string>

// Asks the drives. On a processor that it does not know it touches nothing, and every port stays empty.
void BuildSataPortRecords();

// The port's name and its drive, in two colours.
std::u16string SataPortRecord(size_t port);
