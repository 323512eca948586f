#pragma once
// The application's theme and locale in tests, as start-up installs them (once;
// ui_test::LiveApp and ui_test::screenshot call it).

namespace ui_test {

void installTheme();

}  // namespace ui_test
