"""python3 -m kelvora FILE...: the same as python3 -m kelvora.batch."""

from kelvora.batch import main

raise SystemExit(main())
