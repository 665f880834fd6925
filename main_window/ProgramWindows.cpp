#include "ProgramWindows.h"

#include "CardInputs.h"
#include "ExternalPrograms.h"
#include "MainWindow.h"
#include "MainWindowHooks.h"
#include "main_window/cards/CardWindows.h"

#include <memory>

namespace sarnelo {

namespace {

struct Windows {
    std::unique_ptr<CardWindows> cards;
};

Windows& windows()
{
    static Windows w;
    return w;
}

} // namespace

void installProgramWindows()
{
    MainWindowHooks& hooks = mainWindowHooks();
    const auto earlier = hooks.firstActivation;
    hooks.firstActivation = [earlier](MainWindow& window) {
        Windows& w = windows();
        w.cards = std::make_unique<CardWindows>(CardEnvironment::fromSession(), partCardInputs(), sheetCardInputs(),
                                                &window);
        w.cards->install(
            mainWindowHooks(), [&window] { return window.visiblePartCount() == 0; }, [] { startCalculator(); });
        if (earlier)
            earlier(window);
    };
}

} // namespace sarnelo
