#pragma once
// Phone screenshots come out 390 px wide: a name with "_390" is one, and a test
// fails (naming the width) when something forces it wider, or when a scroll view
// that never scrolls sideways holds content wider than itself (cut on the right).

#include <QtCore/QString>

class QWidget;

namespace testing_support {

bool isPhoneShot(const QString& name);
void expectPhoneWidth(const QString& name, int width);
void expectNothingCutSideways(const QString& name, QWidget* root);

}  // namespace testing_support
