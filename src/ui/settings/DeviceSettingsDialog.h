// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/framework/Dialog.h"

#include <QString>

class QRadioButton;

// The device settings dialog (template 422): buzzer on or off and the
// recording mode, preset from the card's FIRMINFO.DAT and written into its
// DREC.INI. The card folder is asked for before the dialog shows; the caller
// reads cardFolder() back after OK.
class DeviceSettingsDialog : public Dialog {
public:
    static constexpr int kTemplate = 422;
    // Control ids; each control carries its id as its object name.
    static constexpr int kBuzzerOn = 1021;
    static constexpr int kBuzzerOff = 1022;
    static constexpr int kStandardMode = 1023;
    static constexpr int kLongMode = 1024;
    static constexpr int kOkButton = 1;
    static constexpr int kCancelButton = 2;

    explicit DeviceSettingsDialog(const QString& cardFolder);

    const QString& cardFolder() const { return cardFolder_; }
    // A card folder was chosen and its FIRMINFO.DAT read while opening.
    bool cardChosen() const { return cardChosen_; }

protected:
    void build() override;
    void initDialog() override;

private:
    void presetFromCard();
    void ok();

    QRadioButton* buzzerOn_ = nullptr;
    QRadioButton* buzzerOff_ = nullptr;
    QRadioButton* standardMode_ = nullptr;
    QRadioButton* longMode_ = nullptr;
    bool cardChosen_ = false;
    QString cardFolder_;
};
