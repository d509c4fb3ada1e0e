// SPDX-License-Identifier: MIT
#include "browserstorage.h"

#include <emscripten.h>
#include <emscripten/val.h>
#include <string>

namespace {

// What browserstorage.js left in the module's property `name`: empty when all went well.
QString moduleText(const char *name)
{
    const emscripten::val value = emscripten::val::module_property(name);
    // Checked before the conversion, which needs a string: a property that was never set reads as
    // no problem.
    if (value.isUndefined() || value.isNull())
        return QString();
    return QString::fromStdString(value.as<std::string>());
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pellmoorStorageWritten()
{
    BrowserStorage::instance().written();
}

BrowserStorage &BrowserStorage::instance()
{
    // Made on the first call, and the constructor reads the module's properties: they must be set
    // by then.
    static BrowserStorage storage;
    return storage;
}

BrowserStorage::BrowserStorage()
{
    const QString readProblem = moduleText("pellmoorStorageReadProblem");
    const emscripten::val other = emscripten::val::module_property("pellmoorStorageOtherPage");
    const bool otherPage = !other.isUndefined() && other.as<bool>();
    // Settled once for the page: when false, keepSaved() starts no write, so no write's end
    // replaces the refusal set below.
    keeping = readProblem.isEmpty() && !otherPage;
    if (!readProblem.isEmpty())
        refusal = QStringLiteral("The browser did not let the game read its storage (%1): the "
                                 "love total counts from 0 on this page and is lost when it "
                                 "closes; nothing the browser may still hold is written over.")
                      .arg(readProblem);
    else if (otherPage)
        refusal = QStringLiteral("The game is open in another page of this browser, which keeps "
                                 "the love total: the rounds of this page are not kept. Play in "
                                 "the other page, or reload this one once the other is closed.");
}

void BrowserStorage::keepSaved()
{
    if (!keeping)
        return;
    // One write runs at a time. Three saves during it set the same flag and lead to one further
    // write, which takes the folder as it is by then.
    if (writing) {
        writeAgain = true;
        return;
    }
    writing = true;
    EM_ASM({
        FS.syncfs(
            false, function(error) {
                // Set before the call below, because written() reads it back through moduleText().
                // An error without a message falls back to its name, then to itself; success
                // stores the empty text, which clears an earlier failure.
                Module.pellmoorStorageWriteProblem =
                    error ? String(error.message || error.name || error) : "";
                _pellmoorStorageWritten();
            });
    });
}

void BrowserStorage::written()
{
    // Cleared before keepSaved() is called below, which would otherwise only set writeAgain again
    // and start nothing.
    writing = false;
    const QString writeProblem = moduleText("pellmoorStorageWriteProblem");
    if (writeProblem.isEmpty())
        setProblem(QString());
    else
        setProblem(QStringLiteral("The browser refused to keep the love total (%1): the rounds "
                                  "since are lost when this page closes, unless a later round "
                                  "end can save them.")
                       .arg(writeProblem));
    if (writeAgain) {
        writeAgain = false;
        keepSaved();
    }
}

void BrowserStorage::setProblem(const QString &text)
{
    // A second failure in the same words, or a success after a success, emits nothing.
    if (text == refusal)
        return;
    refusal = text;
    emit problemChanged();
}

QString BrowserStorage::withProblem(const QString &notice)
{
    const QString refused = instance().problem();
    if (refused.isEmpty())
        return notice;
    return notice.isEmpty() ? refused : notice + QLatin1Char(' ') + refused;
}
