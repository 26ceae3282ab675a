#include "app/update/UpdateDialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace ondrel {
namespace {

class WidgetDialogs final : public UpdateDialogs {
public:
    bool offer(const std::string& message, const std::string& informative, const std::string& accept,
               const std::string& decline) override {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible()) continue;
            window->raise();
            window->requestActivate();
            break;
        }
        QMessageBox box;
        box.setText(QString::fromStdString(message));
        box.setInformativeText(QString::fromStdString(informative));
        QPushButton* yes = box.addButton(QString::fromStdString(accept), QMessageBox::AcceptRole);
        box.addButton(QString::fromStdString(decline), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes;
    }

    void warn(const std::string& message, const std::string& button) override {
        QMessageBox box;
        box.setIcon(QMessageBox::Warning);
        box.setText(QString::fromStdString(message));
        box.addButton(QString::fromStdString(button), QMessageBox::AcceptRole);
        box.exec();
    }
};

} // namespace

UpdateDialogs& UpdateDialogs::widgets() {
    static WidgetDialogs dialogs;
    return dialogs;
}

} // namespace ondrel
