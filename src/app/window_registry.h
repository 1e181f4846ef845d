#pragma once
// The windows createWindows() makes, and the one way it registers a window's command: the
// window is created parented to the main window (so it lives for the run), and its command
// prepares it and shows it modally. A preparation that returns false has shown its own error
// and keeps the window closed; a window without a preparation simply opens.
#include "app/commands.h"
#include "app/windows.h"
#include "ui/modal.h"

#include <QDialog>
#include <QString>

#include <concepts>
#include <utility>
#include <vector>

template <class W>
concept CheckedPreparation = requires(W& w) {
    { w.prepare() } -> std::same_as<bool>;
};
template <class W>
concept Preparation = requires(W& w) { w.prepare(); };

// Prepares w and shows it, unless its preparation says it cannot open.
template <class W>
void prepareAndShow(W& w) {
    if constexpr (CheckedPreparation<W>) {
        if (w.prepare()) ui::execModal(w);
    } else if constexpr (Preparation<W>) {
        w.prepare();
        ui::execModal(w);
    } else {
        ui::execModal(w);
    }
}

class WindowRegistry {
public:
    WindowRegistry(CommandTable& commands, QWidget& mainWindow) : commands_(commands), main_(mainWindow) {}

    // A window of the main window, made from args followed by the parent.
    template <class W, class... Args>
    W* make(Args&&... args) {
        return new W(std::forward<Args>(args)..., &main_);
    }
    // w opens with command: prepared and shown.
    template <class W>
    W* open(const QString& command, W* w) {
        commands_.setHandler(command, [w] { prepareAndShow(*w); });
        note(command, w);
        return w;
    }
    // make() and open() in one.
    template <class W, class... Args>
    W* add(const QString& command, Args&&... args) {
        return open(command, make<W>(std::forward<Args>(args)...));
    }
    // A window whose command (if any) is registered by the caller.
    void note(const QString& command, QDialog* w) { windows_.push_back({command, w}); }

    const std::vector<RegisteredWindow>& windows() const { return windows_; }

private:
    CommandTable& commands_;
    QWidget& main_;
    std::vector<RegisteredWindow> windows_;
};
