// SPDX-License-Identifier: MIT
#include "TextOfBytes.h"

#include <QByteArrayView>

// Empty text and plain ASCII both count as valid UTF-8, so they take the first branch.
QString TextOfBytes(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return view.isValidUtf8() ? QString::fromUtf8(view) : QString::fromLatin1(view);
}
