/*
 * Answers media-control requests through sd-bus and tells listeners what the player is doing.
 * OpenMprisRemote connects and registers the two interfaces; after that the traffic is handled
 * inside Exchange, so the owner has to keep calling it. Each call first compares the new status
 * with the kept copy and signals the differences, then lets sd-bus run the handlers for waiting
 * messages. Property getters read the kept copy, while requests act on controls lent for that one
 * call. Times are nanoseconds inside and microseconds on the bus.
 */
#include "host/mpris/mpris_remote.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/file_url.h"

namespace host {

namespace {

constexpr char kName[] = "org.mpris.MediaPlayer2.zunda";
constexpr char kPath[] = "/org/mpris/MediaPlayer2";
constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kNoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// The freedesktop.org type of tracker modules, *.669 among them.
constexpr char kMimeType[] = "audio/x-mod";
// Requests handled at most in one exchange, so that a flood cannot hold the machine.
constexpr int kMostRequests = 64;

constexpr int64_t kNanosecondsPerMicrosecond = 1000;

// The spellings are those MPRIS clients expect. Stopped is returned after the switch, so a value
// outside the enumeration yields it too.
const char* PlaybackStatusName(Playback playback) {
  switch (playback) {
    case Playback::kPlaying:
      return "Playing";
    case Playback::kPaused:
      return "Paused";
    case Playback::kStopped:
      break;
  }
  return "Stopped";
}

// Owns the bus connection and the two registrations. It cannot be copied because sd-bus holds its
// address as the handlers' userdata and because the destructor releases what it owns.
class MprisRemote : public PlayerRemote {
 public:
  explicit MprisRemote(sd_bus* bus) : bus_(bus) {}

  ~MprisRemote() override {
    // The registrations go before the connection they belong to. Either slot may still be null
    // when Serve stopped early, which sd_bus_slot_unref accepts; the last call sends what is still
    // queued before closing.
    sd_bus_slot_unref(player_slot_);
    sd_bus_slot_unref(root_slot_);
    sd_bus_flush_close_unref(bus_);
  }
  MprisRemote(const MprisRemote&) = delete;
  MprisRemote& operator=(const MprisRemote&) = delete;

  // Serves the interfaces and takes a name; false when the bus refuses.
  bool Serve() {
    // The interfaces are registered before the name is requested, so a client that sees the name
    // appear finds the object already served.
    if (sd_bus_add_object_vtable(bus_, &root_slot_, kPath, kRootInterface, kRootTable, this) < 0 ||
        sd_bus_add_object_vtable(bus_, &player_slot_, kPath, kPlayerInterface, kPlayerTable, this) <
            0) {
      return false;
    }
    // With no flags the request neither queues for a name in use nor takes it from its owner; it
    // fails. The second name then carries the process id, so process 4242 asks for
    // org.mpris.MediaPlayer2.zunda.instance4242.
    if (sd_bus_request_name(bus_, kName, 0) >= 0) return true;
    const std::string instance = std::string(kName) + ".instance" + std::to_string(getpid());
    return sd_bus_request_name(bus_, instance.c_str(), 0) >= 0;
  }

  void Exchange(PlayerControls& controls) override {
    // The status is taken over first, so the requests and property reads handled below are
    // answered from the present state and not from the last exchange.
    Tell(controls.status());
    controls_ = &controls;
    // Each step handles at most one message. The loop ends when nothing is waiting (0), on an
    // error (negative) or at the limit; messages beyond the limit wait for the next exchange.
    for (int i = 0; i < kMostRequests && sd_bus_process(bus_, nullptr) > 0; ++i) {
    }
    // The controls are only borrowed for this call, so the pointer must not outlive it.
    controls_ = nullptr;
    // Pushes the replies and signals out now instead of leaving them queued until the next
    // exchange.
    sd_bus_flush(bus_);
  }

 private:
  // Tells the listeners what changed since the last status.
  void Tell(const PlayerStatus& status) {
    // The machine time at which the position was zero. It stays the same while both advance
    // together: 12 s minus 2 s is 10 s, and a second later 13 s minus 3 s is 10 s again. A
    // different result for the same path therefore counts as a new start of that song.
    const platform::Nanoseconds started = status.machine_time - status.position;
    // While no song plays, the machine's time moves on: no new song for that.
    const bool new_song =
        status.song != status_.song || (!status.song.empty() && started != started_);
    if (new_song) {
      started_ = started;
      // Every start gets its own id, even of the same file, so that SetPosition can tell an
      // earlier one apart. The first is /org/mpris/MediaPlayer2/zunda/song1.
      track_ = status.song.empty() ? kNoTrack
                                   : std::string(kPath) + "/zunda/song" + std::to_string(++songs_);
    }
    std::vector<const char*> changed;
    if (status.playback != status_.playback) changed.push_back("PlaybackStatus");
    // CanSeek depends on whether there is a song, so it is announced together with the metadata.
    if (new_song || status.title != status_.title || status.length != status_.length) {
      changed.push_back("Metadata");
      changed.push_back("CanSeek");
    }
    if (status.can_go_next != status_.can_go_next) changed.push_back("CanGoNext");
    if (status.can_go_previous != status_.can_go_previous) changed.push_back("CanGoPrevious");
    const bool sought = status.seeks != status_.seeks;
    // All comparisons with the old status have to stand above this line. The signals have to stand
    // below it, because sd-bus fetches the values to send by calling the getters, which read
    // status_.
    status_ = status;
    if (!told_) {
      told_ = true;  // the first status: nobody has asked for anything before it
      return;
    }
    if (!changed.empty()) {
      // sd-bus finds the end of the list by a null pointer.
      changed.push_back(nullptr);
      sd_bus_emit_properties_changed_strv(bus_, kPath, kPlayerInterface,
                                          const_cast<char**>(changed.data()));
    }
    // Position is registered without change signals and clients count it on by themselves, so a
    // jump has to be announced separately with the new place.
    if (sought) {
      sd_bus_emit_signal(bus_, kPath, kPlayerInterface, "Seeked", "x",
                         static_cast<int64_t>(status.position / kNanosecondsPerMicrosecond));
    }
  }

  // The userdata is the pointer that Serve registered with both tables.
  static MprisRemote& Of(void* userdata) { return *static_cast<MprisRemote*>(userdata); }

  // A request: done on the controls, then answered.
  template <void (*kAct)(PlayerControls&, sd_bus_message*)>
  static int Request(sd_bus_message* message, void* userdata, sd_bus_error*) {
    // Makes one sd-bus handler out of each small action below. The caller gets an empty reply
    // whether or not the action had any effect, so that it does not wait for an answer until it
    // times out.
    MprisRemote& self = Of(userdata);
    if (self.controls_ != nullptr) kAct(*self.controls_, message);
    return sd_bus_reply_method_return(message, "");
  }

  static void Quit(PlayerControls& controls, sd_bus_message*) { controls.Quit(); }
  // Does nothing but is still answered; CanRaise tells clients false to match.
  static void Raise(PlayerControls&, sd_bus_message*) {}
  static void Next(PlayerControls& controls, sd_bus_message*) { controls.Next(); }
  static void Previous(PlayerControls& controls, sd_bus_message*) { controls.Previous(); }
  static void Pause(PlayerControls& controls, sd_bus_message*) { controls.Pause(); }
  static void PlayPause(PlayerControls& controls, sd_bus_message*) { controls.TogglePause(); }
  static void Stop(PlayerControls& controls, sd_bus_message*) { controls.Stop(); }
  static void Play(PlayerControls& controls, sd_bus_message*) { controls.Play(); }
  static void OpenUri(PlayerControls&, sd_bus_message*) {}  // the player opens files itself

  // Seek: by microseconds (beyond the end of a list's song, the next song: the controls' rule).
  static void Seek(PlayerControls& controls, sd_bus_message* message) {
    int64_t offset = 0;
    if (sd_bus_message_read(message, "x", &offset) >= 0) {
      controls.SeekBy(offset * kNanosecondsPerMicrosecond);
    }
  }

  // SetPosition: only for the song playing, and within it.
  static int SetPosition(sd_bus_message* message, void* userdata, sd_bus_error*) {
    // Does not go through Request because it must compare the track id and the length held in this
    // object before acting.
    MprisRemote& self = Of(userdata);
    const char* track = nullptr;
    int64_t position = 0;
    const int read = sd_bus_message_read(message, "ox", &track, &position);
    // A negative return makes sd-bus answer the caller with an error.
    if (read < 0) return read;
    const PlayerStatus& status = self.status_;
    // The end itself is still allowed, and a song of unknown length accepts any position from zero
    // up.
    const bool within = position >= 0 &&
                        (!status.length || position * kNanosecondsPerMicrosecond <= *status.length);
    // A request sent for a song that has since been replaced carries the old id and is dropped, so
    // it cannot move the new song. The caller is answered all the same.
    if (self.controls_ != nullptr && !status.song.empty() && self.track_ == track && within) {
      self.controls_->SeekTo(position * kNanosecondsPerMicrosecond);
    }
    return sd_bus_reply_method_return(message, "");
  }

  using Getter = int (*)(sd_bus*, const char*, const char*, const char*, sd_bus_message*, void*,
                         sd_bus_error*);

  template <bool kValue>
  static int Boolean(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                     sd_bus_error*) {
    // For "b" sd-bus takes an int from the variable arguments, hence 1 and 0 and not a bool.
    return sd_bus_message_append(reply, "b", kValue ? 1 : 0);
  }

  // Serves the volume and the present, lowest and highest rate alike. With both rate limits at
  // 1.0, clients are told that the speed is fixed.
  static int One(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                 sd_bus_error*) {
    return sd_bus_message_append(reply, "d", 1.0);
  }

  static int Identity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                      sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "ZUNDA Norkel");
  }

  static int UriSchemes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                        void*, sd_bus_error*) {
    // For an array the number of elements comes before the elements themselves.
    return sd_bus_message_append(reply, "as", 1, "file");
  }

  static int MimeTypes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                       sd_bus_error*) {
    return sd_bus_message_append(reply, "as", 1, kMimeType);
  }

  static int PlaybackStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                            void* userdata, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", PlaybackStatusName(Of(userdata).status_.playback));
  }

  static int Position(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      void* userdata, sd_bus_error*) {
    // The position as of the last exchange, not of the moment of asking: 1,500,000,000 ns is sent
    // as 1,500,000.
    return sd_bus_message_append(
        reply, "x",
        static_cast<int64_t>(Of(userdata).status_.position / kNanosecondsPerMicrosecond));
  }

  // The member pointer picks the status field, so one getter serves both CanGoNext and
  // CanGoPrevious.
  template <bool PlayerStatus::*kFlag>
  static int Flag(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                  void* userdata, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", Of(userdata).status_.*kFlag ? 1 : 0);
  }

  static int CanSeek(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                     void* userdata, sd_bus_error*) {
    // Any song can be sought in, even one whose length is unknown.
    return sd_bus_message_append(reply, "b", Of(userdata).status_.song.empty() ? 0 : 1);
  }

  static int Metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      void* userdata, sd_bus_error*) {
    const MprisRemote& self = Of(userdata);
    const PlayerStatus& status = self.status_;
    // The first failure is kept in r and skips the remaining steps, so the container is closed
    // only when all its entries went in.
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    // The track id is written even without a song; it is then the NoTrack path, and the other
    // entries are left out.
    if (r >= 0) r = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", self.track_.c_str());
    if (r >= 0 && !status.song.empty()) {
      const std::string url = FileUrl(status.song);
      r = sd_bus_message_append(reply, "{sv}", "xesam:title", "s", status.title.c_str());
      if (r >= 0) r = sd_bus_message_append(reply, "{sv}", "xesam:url", "s", url.c_str());
      // An unknown length is left out, since a zero would read as a real length.
      if (r >= 0 && status.length) {
        r = sd_bus_message_append(
            reply, "{sv}", "mpris:length", "x",
            static_cast<int64_t>(*status.length / kNanosecondsPerMicrosecond));
      }
    }
    return r < 0 ? r : sd_bus_message_close_container(reply);
  }

  static constexpr uint64_t kConst = SD_BUS_VTABLE_PROPERTY_CONST;
  // Every property name that Tell puts in its list needs this flag, or sd-bus refuses to emit the
  // change.
  static constexpr uint64_t kChanges = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;

  // sd-bus keeps using the table after registration, so it has to be static. The unprivileged flag
  // lets ordinary clients of the bus call a method.
  static constexpr sd_bus_vtable kRootTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Raise", "", "", Request<Raise>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Quit", "", "", Request<Quit>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_PROPERTY("CanQuit", "b", Boolean<true>, 0, kConst),
      SD_BUS_PROPERTY("CanRaise", "b", Boolean<false>, 0, kConst),
      SD_BUS_PROPERTY("HasTrackList", "b", Boolean<false>, 0, kConst),
      SD_BUS_PROPERTY("Identity", "s", Identity, 0, kConst),
      SD_BUS_PROPERTY("SupportedUriSchemes", "as", UriSchemes, 0, kConst),
      SD_BUS_PROPERTY("SupportedMimeTypes", "as", MimeTypes, 0, kConst),
      SD_BUS_VTABLE_END,
  };

  // The signature strings must match what the handlers read and append: "ox" for SetPosition is an
  // object path and a 64-bit integer.
  static constexpr sd_bus_vtable kPlayerTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Next", "", "", Request<Next>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Previous", "", "", Request<Previous>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Pause", "", "", Request<Pause>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("PlayPause", "", "", Request<PlayPause>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Stop", "", "", Request<Stop>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Play", "", "", Request<Play>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Seek", "x", "", Request<Seek>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("SetPosition", "ox", "", SetPosition, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("OpenUri", "s", "", Request<OpenUri>, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL("Seeked", "x", 0),
      SD_BUS_PROPERTY("PlaybackStatus", "s", PlaybackStatus, 0, kChanges),
      SD_BUS_PROPERTY("Rate", "d", One, 0, kConst),
      SD_BUS_PROPERTY("Metadata", "a{sv}", Metadata, 0, kChanges),
      SD_BUS_PROPERTY("Volume", "d", One, 0, kConst),
      SD_BUS_PROPERTY("Position", "x", Position, 0, 0),
      SD_BUS_PROPERTY("MinimumRate", "d", One, 0, kConst),
      SD_BUS_PROPERTY("MaximumRate", "d", One, 0, kConst),
      SD_BUS_PROPERTY("CanGoNext", "b", Flag<&PlayerStatus::can_go_next>, 0, kChanges),
      SD_BUS_PROPERTY("CanGoPrevious", "b", Flag<&PlayerStatus::can_go_previous>, 0, kChanges),
      SD_BUS_PROPERTY("CanPlay", "b", Boolean<true>, 0, kConst),
      SD_BUS_PROPERTY("CanPause", "b", Boolean<true>, 0, kConst),
      SD_BUS_PROPERTY("CanSeek", "b", CanSeek, 0, kChanges),
      SD_BUS_PROPERTY("CanControl", "b", Boolean<true>, 0, kConst),
      SD_BUS_VTABLE_END,
  };

  // Owned from construction on and released by the destructor.
  sd_bus* bus_;
  sd_bus_slot* root_slot_ = nullptr;
  sd_bus_slot* player_slot_ = nullptr;
  PlayerControls* controls_ = nullptr;  // during an exchange
  PlayerStatus status_;                 // as last told
  bool told_ = false;
  platform::Nanoseconds started_ = 0;  // the song's start
  uint64_t songs_ = 0;                 // songs seen, for their track ids
  // Never empty, since it is sent as an object path, which D-Bus does not allow to be empty.
  std::string track_ = kNoTrack;
};

}  // namespace

std::unique_ptr<PlayerRemote> OpenMprisRemote() {
  sd_bus* bus = nullptr;
  // Ownership of the connection passes to the object next, so when Serve fails its destructor
  // closes the bus.
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  auto remote = std::make_unique<MprisRemote>(bus);
  if (!remote->Serve()) return nullptr;
  return remote;
}

}  // namespace host
