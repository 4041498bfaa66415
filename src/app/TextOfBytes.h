// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string_view>

// How the window shows 8-bit text it did not make itself (generated words, a server's answer,
// message texts): valid UTF-8 as UTF-8, anything else one character a byte (Latin-1), so every
// byte stays visible and none turns into a replacement character.
QString TextOfBytes(std::string_view bytes);
