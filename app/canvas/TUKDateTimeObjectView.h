// TUKDateTimeObjectView: the view of a date and time stamp: a one-line text rebuilt from its property at every
// refresh, drawn fitted; the undoable setters are in TUKUndoSetter.cpp.
#pragma once

#include "app/canvas/TUKTextBaseView.h"

class DateTimeLabelObject;
class DateTimeProperty;

class TUKDateTimeObjectView : public TUKTextBaseView {
public:
    explicit TUKDateTimeObjectView(DateTimeLabelObject* object);

    DateTimeLabelObject* typedObject() const;
    DateTimeProperty* typedProperty() const;

    void defaultFontSettings();
    void setFontAttrsToView();
    void setFontAttrsToProperty();
    // Rebuilds the text from the property; -1 (nothing drawn) for an unknown source.
    int updataImageWithScale(double scale) override;
    int changePropertySetting(double scale) override { return updataImageWithScale(scale); }
    void paint(QPainter& painter, TukDrawTarget target) override;

    // The setting (1 now, 2 print time, 3 user value) and the date it keeps; the display format has its own setter.
    void setUndoDateTimeSettingAndDispDateFormat(int setting, unsigned short year, unsigned short month,
        unsigned short day, unsigned short hour, unsigned short minute);

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoDateTimeFormat(int value);
    void setUndoDispDateFormat(int value);
    void setUndoFontName(const QString& value);
    void setUndoFontStyle(int value);
    void setUndoFontSize(unsigned short value);
    void setUndoFullFontName(const QString& value);
    void setUndoPlacementH(int value);
    void setUndoPlacementV(int value);

protected:
    // The text is made from the property, so only the font fields reach it.
    void didApplyFontDataTukString(const TUKString&) override { setFontAttrsToProperty(); }
};
