% The score of lilypond-pickup.midi, as LilyPond 2.24 writes its MIDI (lilypond lilypond-pickup.ly).
\version "2.24.0"
\score {
  << \new Staff \relative c'' { \time 4/4 \partial 4 g4 | c2 e | d1 | c1 }
     \new Staff \relative c { \clef bass \partial 4 r4 | <c e g>1 | <g b d>1 | <c e g>1 } >>
  \midi { }
}
