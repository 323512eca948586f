#pragma once
// Phone screenshots come out 390 px wide: a name with "_390" is one, and a test
// fails (naming the width) when something forces it wider.

#include <QtCore/QString>

namespace testing_support {

bool isPhoneShot(const QString& name);
void expectPhoneWidth(const QString& name, int width);

}  // namespace testing_support
