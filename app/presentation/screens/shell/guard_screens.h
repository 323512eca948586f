#pragma once
// The widget of each screen the guard chooses.

class AppContainer;
class ShellSources;
class QWidget;
struct GuardDecision;

QWidget* createGuardScreen(const GuardDecision& decision, ShellSources& sources, QWidget* parent);
