#pragma once

#include <QVariantMap>

#include "print/VLLabelTemplate.h"

// Templates of the shapes the tests print on, as the library window hands them over.
namespace LabelTemplates {

// Letter paper with 10 rows and 3 columns of 2-5/8 by 1 inch labels.
inline QVariantMap letterThirty(qint64 startIndex = 0, bool rowByRow = false)
{
    return {
        {VLLabelTemplate::paperWidthKey, 8.5},
        {VLLabelTemplate::paperHeightKey, 11.0},
        {VLLabelTemplate::marginLeftKey, 0.1875},
        {VLLabelTemplate::marginRightKey, 0.1875},
        {VLLabelTemplate::marginTopKey, 0.5},
        {VLLabelTemplate::marginBottomKey, 0.5},
        {VLLabelTemplate::numberOfRowsKey, 10},
        {VLLabelTemplate::numberOfColumnsKey, 3},
        {VLLabelTemplate::horizontalSpacingKey, 0.125},
        {VLLabelTemplate::verticalSpacingKey, 0.0},
        {VLLabelTemplate::unitOfMeasureKey, VLLabelTemplate::inchUnit},
        {VLLabelTemplate::startIndexKey, startIndex},
        {VLLabelTemplate::startIndexFlagKey, rowByRow},
    };
}

// A 4 by 6 inch card turned a quarter turn, with 2 by 2 labels.
inline QVariantMap landscapeFour()
{
    return {
        {VLLabelTemplate::paperWidthKey, 4.0},
        {VLLabelTemplate::paperHeightKey, 6.0},
        {VLLabelTemplate::marginLeftKey, 0.25},
        {VLLabelTemplate::marginRightKey, 0.5},
        {VLLabelTemplate::marginTopKey, 0.75},
        {VLLabelTemplate::marginBottomKey, 1.0},
        {VLLabelTemplate::numberOfRowsKey, 2},
        {VLLabelTemplate::numberOfColumnsKey, 2},
        {VLLabelTemplate::horizontalSpacingKey, 0.25},
        {VLLabelTemplate::verticalSpacingKey, 0.25},
        {VLLabelTemplate::unitOfMeasureKey, VLLabelTemplate::inchUnit},
        {VLLabelTemplate::orientationKey, 1},
    };
}

} // namespace LabelTemplates
