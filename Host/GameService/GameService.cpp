/*
 * Holds the answer queue's run step and the service that refuses its requests: each request drops
 * its other arguments and passes its handler to Refuse, which queues a call with the unavailable
 * text. Pump later runs the queue, so a handler is not called from inside the request.
 */
#include "Host/GameService/GameService.h"

void QueuedAnswers::Run()
{
    std::vector<std::function<void()>> due;
    // The swap empties the queue before a handler runs. A handler may therefore send a new
    // request: it appends to m_Queue without disturbing the loop over due.
    due.swap(m_Queue);
    for (std::function<void()>& answer : due)
        answer();
}

template <class T>
void UnavailableGameService::Refuse(Handler<T> handler)
{
    // T() gives the handler an empty list or a default record to refer to, alive until the handler
    // returns.
    m_Answers.Add([handler] { handler(T(), kGameServiceUnavailableText); });
}

void UnavailableGameService::Refuse(DoneHandler handler)
{
    m_Answers.Add([handler] { handler(kGameServiceUnavailableText); });
}

void UnavailableGameService::Authenticate(DoneHandler handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::LoadFriendIDs(Handler<std::vector<std::string>> handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::LoadPlayers(const std::vector<std::string>&,
                                         Handler<std::vector<GameServicePlayer>> handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::LoadPhoto(const std::string&, Handler<GameServiceImage> handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::LoadAchievementDescriptions(
    Handler<std::vector<GameServiceAchievementDescription>> handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::LoadAchievementImage(const std::string&, Handler<GameServiceImage> handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::LoadAchievements(Handler<std::vector<GameServiceAchievement>> handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::ReportAchievement(const std::string&, double, bool, DoneHandler handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::ResetAchievements(DoneHandler handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::ReportScore(const std::string&, int64_t, DoneHandler handler)
{
    Refuse(std::move(handler));
}

void UnavailableGameService::LoadScores(const GameServiceScoreRequest&, Handler<GameServiceScoreResult> handler)
{
    Refuse(std::move(handler));
}
