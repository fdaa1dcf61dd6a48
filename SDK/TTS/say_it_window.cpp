// The "Say It" window.
#include "SDK/TTS/say_it_window.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoraz::tts {
namespace {

// The first `limit` - 1 bytes of `text` in UTF-8, cut at a character boundary.
QString Clip(const QString& text, size_t limit)
{
    QByteArray bytes = text.toUtf8();
    if (static_cast<size_t>(bytes.size()) < limit)
        return text;
    qsizetype end = static_cast<qsizetype>(limit - 1);
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;  // do not split a character
    return QString::fromUtf8(bytes.left(end));
}

// Escape would hide a dialog; this window goes away only through its module's command.
class SayItDialog final : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

}  // namespace

QWidget* CreateSayItWindow(std::function<void(const std::u16string&)> speak)
{
    auto* window = new SayItDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("SayItWindow"));
    window->setWindowTitle(QStringLiteral("Text-to-Speech"));
    window->setModal(false);
    auto* layout = new QVBoxLayout(window);
    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("Text"));
    text->setProperty("controlId", 1004);
    auto* button = new QPushButton(QStringLiteral("Say It"), window);
    button->setObjectName(QStringLiteral("SayIt"));
    button->setProperty("controlId", 1003);
    layout->addWidget(text);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, window, [text, speak = std::move(speak)] {
        speak(Clip(text->toPlainText(), kSayItLimit).toStdU16String());
    });
    return window;
}

}  // namespace zoraz::tts
