// Drives a modal dialog offscreen: the steps run inside its modal loop, once the window is shown, and must end
// it (OK or Cancel); a dialog still open after them is closed so a failing test never blocks.
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

namespace dialogtest {

template <typename Dialog, typename Show>
bool runDialog(Dialog& dialog, const std::function<void()>& steps, Show show)
{
    QTimer::singleShot(0, dialog.window(), [&dialog, steps] {
        steps();
        if (dialog.window()->isVisible())
            dialog.window()->done(QDialog::Rejected);
    });
    return show();
}

template <typename Dialog>
bool runDialog(Dialog& dialog, const std::function<void()>& steps)
{
    return runDialog(dialog, steps, [&dialog] { return dialog.show(); });
}

} // namespace dialogtest
