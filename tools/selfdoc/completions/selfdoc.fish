# fish completion for selfdoc: its commands, each command's options, the
# targets whose viewer is installed, and files.

function __selfdoc_targets
    command selfdoc build --list-targets 2>/dev/null | string replace -r '\s.*' ''
end

set -l commands build view convert dump check new bind help
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a build -d 'compile a manuscript and bind it to a copy of the viewer'
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a view -d 'compile a manuscript and show it at once'
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a convert -d 'write the manuscript a Markdown file compiles to'
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a dump -d 'write the manuscript bound to a document'
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a check -d 'check a document or a manuscript'
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a new -d 'write a new manuscript to start from'
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a bind -d 'bind document blocks made elsewhere'
complete -c selfdoc -f -n "not __fish_seen_subcommand_from $commands" -a help -d 'the help of selfdoc or of one command'
complete -c selfdoc -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'show the version'
complete -c selfdoc -s h -l help -d 'show the help'

# The commands that read a file take files.
complete -c selfdoc -F -n "__fish_seen_subcommand_from build view convert dump check new"
complete -c selfdoc -f -n "__fish_seen_subcommand_from help" -a "$commands"

complete -c selfdoc -n "__fish_seen_subcommand_from build bind" -s o -l output -r -F -d 'the program to write'
complete -c selfdoc -n "__fish_seen_subcommand_from build" -s t -l target -x -a '(__selfdoc_targets)' -d 'the system the document is for'
complete -c selfdoc -n "__fish_seen_subcommand_from build view bind" -l viewer -r -F -d 'the viewer to copy or run'
complete -c selfdoc -n "__fish_seen_subcommand_from build" -s v -l verbose -d 'say what the document holds'
complete -c selfdoc -n "__fish_seen_subcommand_from build" -l list-targets -d 'name the targets whose viewer is installed'
complete -c selfdoc -n "__fish_seen_subcommand_from build view convert check new" -l markdown -d 'read or write Markdown'
complete -c selfdoc -n "__fish_seen_subcommand_from build view convert check" -l manuscript -d 'read as a manuscript'
complete -c selfdoc -n "__fish_seen_subcommand_from build view convert check" -l format -x -a '1 2' -d 'the payload version to write'
complete -c selfdoc -n "__fish_seen_subcommand_from view" -l watch -d 'show the document again whenever the manuscript is saved'
complete -c selfdoc -n "__fish_seen_subcommand_from bind" -l image -r -F -d 'the DocumentImage'
complete -c selfdoc -n "__fish_seen_subcommand_from bind" -l dictionary -r -F -d 'the PackDictionary'
complete -c selfdoc -n "__fish_seen_subcommand_from bind" -l volume1 -r -F -d 'text volume 1'
complete -c selfdoc -n "__fish_seen_subcommand_from bind" -l volume2 -r -F -d 'text volume 2'
