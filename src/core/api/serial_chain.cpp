/*
 * Each turn takes the chain's tail future and leaves its own there.
 */
#include "core/api/serial_chain.h"

#include <utility>

SerialChain::Turn::Turn(SerialChain &chain)
{
    m_done.start();
    m_previous = std::exchange(chain.m_tail, m_done.future());
}

SerialChain::Turn::~Turn()
{
    m_done.finish();
}
