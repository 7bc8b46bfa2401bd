/*
 * Keeps one process-wide indicator factory, built on first use; create builds through it, or
 * returns nullptr when none is installed.
 */
#include "shell/GuidePageIndicator.h"

namespace {

GuidePageIndicator::Factory &factory()
{
    static GuidePageIndicator::Factory s_factory;
    return s_factory;
}

} // namespace

void GuidePageIndicator::setFactory(Factory newFactory)
{
    factory() = std::move(newFactory);
}

GuidePageIndicator *GuidePageIndicator::create(const QRectF &frame)
{
    return factory() ? factory()(frame) : nullptr;
}
