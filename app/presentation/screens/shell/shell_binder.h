#pragma once
// Fills the shell's sources from the registered holders and wires the
// operations the shell calls on them.

#include <QtCore/QObject>

class AppContainer;
class ShellSources;

class ShellBinder : public QObject {
    Q_OBJECT
public:
    ShellBinder(AppContainer& container, ShellSources& sources, QObject* parent = nullptr);

    // Reads every holder again into the sources.
    void refresh();

private:
    AppContainer& container_;
    ShellSources& sources_;
};
