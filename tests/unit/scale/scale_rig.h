// A scale module on a manual clock and an in-memory port, with a recording label and a scripted operator.
#pragma once

#include "base/clock.h"
#include "base/ini_file.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "scale/scale_ui.h"
#include "support/scale_doubles.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace merleg::test {

struct ScaleRig {
    explicit ScaleRig(const QString& merlegSection, std::function<void(ParamStore&)> params = {}) {
        SetScaleTexts(messages);
        SetActiveMessages(&messages);
        if (params)
            params(paramStore);
        SetActiveParams(&paramStore);
        auto p = std::make_unique<FakeSerialPort>();
        port = p.get();
        scale = std::make_unique<Tserial>(clock, std::move(p), logDir.path());
        ini = IniFile::fromText(QStringLiteral("[merleg]\n") + merlegSection);
        scale->LoadSettings(ini, QStringLiteral("merleg"));
        scale->SetWeightLabel(&display);
        scale->SetUi(&ui);
    }
    ~ScaleRig() {
        scale.reset();
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }
    // The indicator answers every request with the next of these frames after delayMs; when they run out it
    // repeats the last one, or falls silent when repeatLast is false.
    void answerPolls(std::vector<QByteArray> frames, int delayMs = 20, bool repeatLast = true) {
        replies = std::move(frames);
        nextReply = 0;
        port->onWrite([this, delayMs, repeatLast](const QByteArray&) {
            if (replies.empty() || (!repeatLast && nextReply >= replies.size()))
                return;
            const QByteArray frame = replies[std::min(nextReply++, replies.size() - 1)];
            deliverLater(frame, delayMs);
        });
    }
    void deliverLater(const QByteArray& data, int delayMs) {
        auto timer = clock.createTimer();
        timer->setSingleShot(true);
        timer->onTimeout([this, data] { port->deliver(data); });
        timer->start(delayMs);
        pending.push_back(std::move(timer));
    }

    QTemporaryDir logDir;
    ManualClock clock;
    MessageTable messages;
    ParamStore paramStore;
    FakeSerialPort* port = nullptr;
    IniFile ini;
    RecordingDisplay display;
    ScriptedUi ui;
    std::unique_ptr<Tserial> scale;
    std::vector<QByteArray> replies;
    std::size_t nextReply = 0;
    std::vector<std::unique_ptr<Timer>> pending;
};

} // namespace merleg::test
