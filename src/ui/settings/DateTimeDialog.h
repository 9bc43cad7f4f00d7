// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/framework/Dialog.h"

#include <QString>

class NumberSpin;
class QDateEdit;
class QLineEdit;

// The date and time dialog (template 126): the moment the recorder will
// next be switched on, written into the card's DREC.INI as its clock record.
// It starts at the present local time; the card folder is asked for on
// every OK. The caller reads cardFolder() back after OK.
class DateTimeDialog : public Dialog {
public:
    static constexpr int kTemplate = 126;
    // Control ids; each control carries its id as its object name.
    static constexpr int kDate = 1004;
    static constexpr int kHourSpin = 1025;
    static constexpr int kHourEdit = 1026;
    static constexpr int kMinuteSpin = 1027;
    static constexpr int kMinuteEdit = 1028;
    static constexpr int kText = 1007;
    static constexpr int kOkButton = 1;
    static constexpr int kCancelButton = 2;

    explicit DateTimeDialog(const QString& cardFolder);

    const QString& cardFolder() const { return cardFolder_; }

protected:
    void build() override;
    void initDialog() override;

private:
    void ok();

    QDateEdit* date_ = nullptr;
    QLineEdit* hourEdit_ = nullptr;
    QLineEdit* minuteEdit_ = nullptr;
    NumberSpin* hourSpin_ = nullptr;
    NumberSpin* minuteSpin_ = nullptr;
    QString cardFolder_;
};
