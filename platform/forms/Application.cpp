#include "platform/forms/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLibraryInfo>

#include "platform/forms/Messages.h"

namespace Forms {
namespace {

TApplication instance;

}  // namespace

TApplication* const Application = &instance;

void TApplication::Initialize()
{
    if (FHooked)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (!dispatcher)
        return;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::OnAboutToBlock);
    FHooked = true;
}

bool TApplication::LoadQtTranslation(const std::string& Language)
{
    if (FQtTranslation)
        return true;
    auto* translation = new QTranslator(QCoreApplication::instance());
    if (!translation->load(QStringLiteral("qtbase_") + QString::fromStdString(Language),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translation;
        return false;
    }
    QCoreApplication::installTranslator(translation);
    FQtTranslation = translation;
    return true;
}

void TApplication::OnAboutToBlock() { DoIdle(); }

void TApplication::DoIdle()
{
    // A message box shown from the handler would run a nested loop and call it again.
    if (FInIdle || !FOnIdle)
        return;
    FInIdle = true;
    Guard([this] {
        bool done = true;
        FOnIdle(nullptr, done);
    });
    FInIdle = false;
}

void TApplication::ShowException(const std::exception& E) { ShowException(std::string(E.what())); }

void TApplication::ShowException(const std::string& Message)
{
    std::string text = Message;
    // The last byte of a multi-byte character is above the full stop as well.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    try {
        MessageBox(text, TMsgIcon::Error, TMsgButtons::OK);
    } catch (...) {
        // Nothing sensible is left to show the failure with.
    }
}

int TApplication::Run() { return QApplication::exec(); }

void TApplication::Terminate() { QCoreApplication::exit(0); }

}  // namespace Forms
