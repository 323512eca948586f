#pragma once
// Messages the native window delivers to HandleMessage, numbered as on Windows.

#include <QtCore/QtGlobal>

enum WindowMessage : unsigned {
    kMsgDestroy = 0x0002,
    kMsgSize = 0x0005,
    kMsgActivate = 0x0006,
    kMsgFontChange = 0x001D,
    kMsgDpiChanged = 0x02E0,
    kMsgColorizationColorChanged = 0x0320,
};

using WindowHandle = class NativeWindow*;
using MessageResult = qintptr;
