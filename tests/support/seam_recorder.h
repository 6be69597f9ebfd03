#pragma once
// Test side of the message-box, modal and hint seams: records every box and
// balloon hint, answers from a script, and fails the test on a box nobody
// expected.
#include "core/seams.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class SeamRecorder {
public:
    SeamRecorder() {
        seams::setMessageHandler([this](const MsgRequest& r) {
            shown.push_back(r);
            if (answers.empty()) {
                if (strict) ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
                return r.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
            }
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
        seams::setHintHandler([this](const HintRequest& h) { hints.push_back(h); });
        seams::setModalHandler([this](QDialog* d) {
            modals.push_back(d->objectName());
            if (modalScript.empty()) return int(QDialog::Rejected);
            auto f = std::move(modalScript.front());
            modalScript.pop_front();
            return f(d);
        });
    }
    ~SeamRecorder() {
        seams::setMessageHandler({});
        seams::setModalHandler({});
        seams::setHintHandler({});
    }
    // Expect a box and answer it (Ok for plain boxes).
    SeamRecorder& answer(MsgAnswer a) { answers.push_back(a); return *this; }
    // Drive the next modal dialog: the function gets the dialog, returns its result.
    SeamRecorder& onModal(std::function<int(QDialog*)> f) { modalScript.push_back(std::move(f)); return *this; }
    QStringList texts() const {
        QStringList l;
        for (auto& r : shown) l << r.text;
        return l;
    }

    bool strict = true;
    std::vector<MsgRequest> shown;
    std::vector<HintRequest> hints;  // balloon hints, in the order shown
    std::vector<QString> modals;
    std::deque<MsgAnswer> answers;
    std::deque<std::function<int(QDialog*)>> modalScript;
};
