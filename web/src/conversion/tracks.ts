// Which of a source's sound tracks and subtitles an output keeps. Containers that hold several
// sound tracks keep them all, with their language and title; subtitles are kept where the
// container can hold their kind, written as text in the container's own text form or copied as
// they are. Elsewhere the engine's one sound track is kept, as for any other file. Pure data and
// lookups.

/** The sound tracks and subtitle streams the probe found in a source. */
export interface SourceTracks {
  sound: number;
  /** The codec name of each subtitle stream, in stream order. */
  subtitles: readonly string[];
}

export interface TrackPlan {
  /** Sound tracks the output carries. */
  sound: number;
  /** Sound tracks of the source that the container has no room for. */
  soundLeftOut: number;
  /**
   * One entry per subtitle stream of the source, in order: the codec it is written with ("copy"
   * keeps it as it is), or null when the container cannot hold it.
   */
  subtitles: readonly (string | null)[];
  /** Why subtitles are left out, when some are. */
  subtitlesLeftOut: "pictures" | "all" | null;
}

/** Subtitles stored as text, which any text subtitle form can carry. */
const TEXT_SUBTITLES: readonly string[] = [
  "subrip",
  "srt",
  "ass",
  "ssa",
  "webvtt",
  "mov_text",
  "text",
  "microdvd",
  "subviewer",
  "subviewer1",
  "sami",
  "realtext",
  "jacosub",
  "mpl2",
  "pjs",
  "vplayer",
  "stl",
];

interface SubtitleRule {
  /** Subtitle codecs the container stores as they are. */
  copies: readonly string[];
  /** What other text subtitles become. */
  text: string;
}

/** Containers that hold several sound tracks, and what they do with subtitles (null: none). */
const MULTI_TRACK: Readonly<Record<string, SubtitleRule | null>> = {
  mkv: {
    copies: ["subrip", "ass", "ssa", "webvtt", "hdmv_pgs_subtitle", "dvd_subtitle", "dvb_subtitle"],
    text: "srt",
  },
  mp4: { copies: ["mov_text"], text: "mov_text" },
  mov: { copies: ["mov_text"], text: "mov_text" },
  m4v: { copies: ["mov_text"], text: "mov_text" },
  webm: { copies: ["webvtt"], text: "webvtt" },
  ts: null,
  mts: null,
  m2ts: null,
};

export const noTracks: SourceTracks = Object.freeze({ sound: 0, subtitles: [] });

/** What an output in `container` keeps of `source`'s tracks; `sound` is false when it has none. */
export function planTracks(container: string, source: SourceTracks, sound: boolean): TrackPlan {
  const multi = Object.hasOwn(MULTI_TRACK, container);
  const found = sound ? source.sound : 0;
  const kept = multi ? found : Math.min(found, 1);
  const rule = multi ? MULTI_TRACK[container] : null;
  const subtitles = source.subtitles.map((codec) => (rule ? subtitleCodec(rule, codec) : null));
  const leftOut = subtitles.filter((codec) => codec === null).length;
  return {
    sound: kept,
    soundLeftOut: found - kept,
    subtitles,
    // A container with a text form leaves out only what is not text: pictures.
    subtitlesLeftOut: leftOut === 0 ? null : rule ? "pictures" : "all",
  };
}

function subtitleCodec(rule: SubtitleRule, codec: string): string | null {
  if (rule.copies.includes(codec)) return "copy";
  return TEXT_SUBTITLES.includes(codec) ? rule.text : null;
}

/** Whether the plan keeps more than the engine's own choice of one sound track would. */
export function keepsExtraTracks(tracks: TrackPlan): boolean {
  return tracks.sound > 1 || tracks.subtitles.some((codec) => codec !== null);
}
